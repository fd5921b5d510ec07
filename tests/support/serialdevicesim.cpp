/*
 * Plays the modules of a serial line from a thread of its own. Bytes read from the pty are cut
 * into frames, logged, matched to a module by address and line rate, and answered after the chosen
 * fault and the line time have been applied. Modules and log are shared with the test's thread
 * under mLock, and the getters hand out copies. The thread must be joined before the pty is
 * closed, because it works on the master descriptor.
 */
#include "support/serialdevicesim.h"

#include <chrono>

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace {

const int kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

} // namespace

SerialDeviceSim::SerialDeviceSim(const QList<SimSerialDevice> &devices)
    : mPath(mLine.path())
    , mDevices(devices)
{
    if (!mLine.isValid())
        return;
    // Set before the thread starts, or serve() could find it false and leave at once.
    mRunning = true;
    mThread = std::thread([this] { serve(); });
}

SerialDeviceSim::~SerialDeviceSim()
{
    unplug();
}

void SerialDeviceSim::unplug()
{
    // An idle serve() notices this within its 20 ms poll timeout; a reply in progress is finished
    // first. A later call from the destructor finds nothing to join and no line to close.
    mRunning = false;
    if (mThread.joinable())
        mThread.join();
    mLine.hangUp();
}

QList<SimRequest> SerialDeviceSim::requests() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests;
}

int SerialDeviceSim::requestCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests.size();
}

QList<SimSerialDevice> SerialDeviceSim::devices() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mDevices;
}

void SerialDeviceSim::inject(const QByteArray &bytes)
{
    // Goes out from the caller's thread, past the fault setting and the line-time delay.
    writeAll(bytes);
}

void SerialDeviceSim::writeAll(const QByteArray &bytes)
{
    const int fd = mLine.masterFd();
    int done = 0;
    // write() may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated; on other errors the rest is dropped.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += int(n);
    }
}

void SerialDeviceSim::serve()
{
    QByteArray rx;
    while (mRunning) {
        pollfd pfd {mLine.masterFd(), POLLIN, 0};
        if (poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN))
            continue;
        char chunk[256];
        const ssize_t n = read(mLine.masterFd(), chunk, sizeof chunk);
        if (n <= 0)
            continue;
        rx.append(chunk, int(n));
        // Cut whole frames out of the stream; anything that cannot start one is noise.
        for (;;) {
            // A lone 'I' at the end of the buffer is kept, since its 'O' may come with the next
            // read.
            while (!rx.isEmpty() && (rx.at(0) != 'I' || (rx.size() > 1 && rx.at(1) != 'O')))
                rx.remove(0, 1);
            if (rx.size() < 3)
                break;
            // LEN counts ID, CMD, data and SUM; the 5 are "IO", LEN itself, CR and LF. A request
            // without data has LEN 3 and is 8 bytes long.
            const int total = quint8(rx.at(2)) + 5;
            if (rx.size() < total)
                break;
            if (rx.mid(total - 2, 2) != "\r\n") {
                // Only one byte is dropped, not the presumed frame, because a real frame may begin
                // inside it.
                rx.remove(0, 1);
                continue;
            }
            handle(rx.left(total));
            rx.remove(0, total);
        }
    }
}

void SerialDeviceSim::handle(const QByteArray &request)
{
    const int lineRate = mLine.baudRate();
    // The 6 bytes left out are "IO", LEN, SUM, CR and LF, so an 8-byte request leaves just ID and
    // CMD.
    const QByteArray body = request.mid(3, request.size() - 6); // ID .. last data byte
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Logged before the checks, so requests with a wrong SUM or for an absent module are
        // counted too.
        mRequests.append({request, lineRate});
    }
    if (quint8(request.at(request.size() - 3)) != checksum(body))
        return;
    const int id = quint8(body.at(0));
    const int cmd = quint8(body.at(1));
    const QByteArray data = body.mid(2);

    QByteArray answer;
    SimSerialDevice *target = nullptr;
    // Held from the search to the last change, as target points into mDevices. It is released
    // before reply(), which sleeps, so the getters need not wait out the line time.
    std::unique_lock<std::mutex> guard(mLock);
    for (SimSerialDevice &device : mDevices) {
        // The remainder keeps the index inside the table: code 8 is looked up as 1, 4800 baud. If
        // two modules match, the first one answers.
        if (device.address == id && kBaudRates[device.baudCode % 7] == lineRate) {
            target = &device;
            break;
        }
    }
    if (!target)
        return;
    SimSerialDevice &device = *target;
    if (cmd == 0x00 && data.isEmpty()) {
        QByteArray info;
        info.append(char(device.type));
        info.append(char(device.version >> 8)).append(char(device.version & 0xFF));
        info.append(char(device.led)).append(char(device.baudCode)).append(char(device.parityCode));
        info.append(char(device.stopCode)).append(char(device.filter));
        // The name field has a fixed width: a 5-byte name gets 17 zero bytes behind it. With the 8
        // bytes before it the data comes to 30 bytes.
        info.append(device.name.left(22)).append(QByteArray(22 - qMin(22, device.name.size()), '\0'));
        answer = frame(id, 0x80, info);
    } else if (cmd == 0x02 && data.size() == 1) {
        device.led = data.at(0) == 1 ? 1 : 0;
        answer = frame(id, 0x82, QByteArray(1, char(device.led)));
    } else if (cmd == 0x06 && data.size() == 27) {
        // The 27 data bytes are five settings and the 22-byte name. The answer is built before
        // they change, so it still carries the old address; its one byte is 1 for a refusal and 0
        // otherwise.
        answer = frame(id, 0x86, QByteArray(1, char(device.refuseWrite ? 1 : 0)));
        if (!device.refuseWrite) {
            // Taken over once the reply is out, as the module does.
            device.address = quint8(data.at(0));
            device.baudCode = quint8(data.at(1));
            device.parityCode = quint8(data.at(2));
            device.stopCode = quint8(data.at(3));
            device.filter = quint8(data.at(4));
            device.name = data.mid(5, 22);
        }
    } else {
        // An unknown command, or a known one with the wrong data length, gets no answer.
        return;
    }
    guard.unlock();
    reply(answer);
}

void SerialDeviceSim::reply(const QByteArray &answer)
{
    QByteArray out = answer;
    switch (mFault.load()) {
    case Silence:
        return;
    case BadChecksum:
        out[out.size() - 3] = char(quint8(out.at(out.size() - 3)) + 1);
        break;
    case ShortFrame:
        // Keeps "IO", LEN, ID and CMD and adds a SUM that fits these two, so LEN is the only thing
        // that contradicts the frame.
        out = answer.left(5);
        out.append(char(checksum(answer.mid(3, 2)))).append("\r\n");
        break;
    case Noise:
        out.prepend(QByteArray::fromHex("ff0055"));
        break;
    default:
        break;
    }
    // The reply's last byte leaves the device only after its line time at this rate.
    const int rate = mLine.baudRate();
    // A scan reply of 38 bytes at 10 bits each and 9600 baud waits 38 * 10 * 1000000 / 9600 =
    // 39583 microseconds. qint64 keeps the product from overflowing, and a rate of 0 skips the
    // division.
    if (rate > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(out.size()) * mLine.bitsPerChar() * 1000000 / rate));
    writeAll(out);
    if (mFault.load() == TwoFrames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        writeAll(out);
    }
}
