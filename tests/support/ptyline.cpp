/*
 * Provides pseudo-terminals as serial lines and reads back how they are set. PtyLine owns both
 * descriptors of one pty, and its getters query the terminal settings afresh through the master at
 * each call. SocatPtyPair leaves two ptys to a child process and becomes valid once both links
 * exist. The descriptor count comes from the links under /proc/self/fd.
 */
#include "support/ptyline.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <climits>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct RateEntry {
    speed_t speed;
    int rate;
};

// A speed_t constant need not equal the rate in bits per second, hence the lookup.
const RateEntry kRates[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200},
};

} // namespace

PtyLine::PtyLine()
{
    char name[128] = {};
    if (openpty(&mMaster, &mSlave, name, nullptr, nullptr) != 0) {
        // -1 in both marks a line that never opened; isValid() and hangUp() go by it.
        mMaster = mSlave = -1;
        return;
    }
    mPath = QString::fromLocal8Bit(name);
    // Raw from the start: a cooked line would echo the far end's bytes back to it
    // while the near end is shut between two opens.
    termios tio {};
    tcgetattr(mSlave, &tio);
    cfmakeraw(&tio);
    tcsetattr(mSlave, TCSANOW, &tio);
}

PtyLine::~PtyLine()
{
    hangUp();
}

// A second call does nothing, since both descriptors are -1 by then. The destructor relies on this
// after an explicit hangUp().
void PtyLine::hangUp()
{
    if (mSlave >= 0)
        close(mSlave);
    if (mMaster >= 0)
        close(mMaster);
    mSlave = mMaster = -1;
}

static termios lineSettings(int fd)
{
    // Stays zeroed when there is no line, which baudRate() then reports as 0.
    termios tio {};
    if (fd >= 0)
        tcgetattr(fd, &tio);
    return tio;
}

int PtyLine::baudRate() const
{
    const termios tio = lineSettings(mMaster);
    const speed_t speed = cfgetospeed(&tio);
    for (const RateEntry &entry : kRates) {
        if (entry.speed == speed)
            return entry.rate;
    }
    return 0;
}

int PtyLine::dataBits() const
{
    switch (lineSettings(mMaster).c_cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

bool PtyLine::parityEnabled() const
{
    return lineSettings(mMaster).c_cflag & PARENB;
}

int PtyLine::stopBits() const
{
    return (lineSettings(mMaster).c_cflag & CSTOPB) ? 2 : 1;
}

int PtyLine::bitsPerChar() const
{
    // The leading 1 is the start bit: 8 data bits, no parity and one stop bit give 10.
    return 1 + dataBits() + (parityEnabled() ? 1 : 0) + stopBits();
}

SocatPtyPair::SocatPtyPair()
{
    if (!mDir.isValid())
        return;
    const QString end = QStringLiteral("pty,raw,echo=0,link=%1");
    mSocat.setProgram(QStringLiteral("socat"));
    mSocat.setArguments({end.arg(pathA()), end.arg(pathB())});
    mSocat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mSocat.start();
    if (!mSocat.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // A started process has not necessarily made its links yet, so both are polled for, up to
        // ten seconds.
        if (QFileInfo::exists(pathA()) && QFileInfo::exists(pathB())) {
            mValid = true;
            return;
        }
        QThread::msleep(10);
    }
}

SocatPtyPair::~SocatPtyPair()
{
    // socat has to end here, while the temporary folder with its links still exists.
    if (mSocat.state() != QProcess::NotRunning) {
        mSocat.terminate();
        if (!mSocat.waitForFinished(5000)) {
            mSocat.kill();
            mSocat.waitForFinished(5000);
        }
    }
}

int deviceHandleCount(const QString &path)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed because links to devices, pipes and sockets are not regular files and
    // would be left out.
    for (const QString &entry : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        char target[PATH_MAX] = {};
        // readlink() writes no terminator; the returned size bounds the text.
        const ssize_t size = readlink(QFile::encodeName(fds.filePath(entry)).constData(), target, sizeof target - 1);
        if (size <= 0)
            continue;
        const QString link = QString::fromLocal8Bit(target, int(size));
        // A device whose far end has gone is shown with " (deleted)" behind its path.
        if (link == path || link == path + QLatin1String(" (deleted)"))
            ++count;
    }
    return count;
}
