/*
 * Runs a Modbus server on a background thread, over loopback TCP or a serial line, answering from
 * one in-memory mapping. A start method opens the context and launches a serve loop, which passes
 * received requests to handle(). The accessors reach the same mapping from the test's side, so
 * they and the reply both take mMapLock. stop() joins the thread before freeing the context the
 * loop uses.
 */
#include "support/modbuspeer.h"

#include <QtGlobal>

#include <chrono>

#include <errno.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/select.h>
#include <unistd.h>
#endif

namespace {

// libmodbus hands out its sockets as ints on both systems; Winsock closes them itself.
void closeSocket(int socket)
{
#ifdef _WIN32
    closesocket(SOCKET(socket));
#else
    close(socket);
#endif
}

} // namespace

ModbusPeer::ModbusPeer()
{
    mMap = modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize);
}

ModbusPeer::~ModbusPeer()
{
    // The thread must have ended first, since its replies read and write the mapping.
    stop();
    modbus_mapping_free(mMap);
}

bool ModbusPeer::startTcp(int port)
{
    stop();
    mCtx = modbus_new_tcp("127.0.0.1", port);
    if (!mCtx)
        return false;
    const int listenSocket = modbus_tcp_listen(mCtx, 4);
    if (listenSocket < 0) {
        modbus_free(mCtx);
        mCtx = nullptr;
        return false;
    }
    // Set before the thread starts, or the serve loop could see false and leave at once.
    mRunning = true;
    mThread = std::thread([this, listenSocket] { serveTcp(listenSocket); });
    return true;
}

bool ModbusPeer::startRtu(const std::string &device, int baud, char parity, int stopBits, int unitId)
{
    stop();
    mCtx = modbus_new_rtu(device.c_str(), baud, parity, 8, stopBits);
    if (!mCtx)
        return false;
    modbus_set_slave(mCtx, unitId);
    if (modbus_connect(mCtx) != 0) {
        modbus_free(mCtx);
        mCtx = nullptr;
        return false;
    }
    // Wake up now and then to see whether the test wants us to stop.
    modbus_set_indication_timeout(mCtx, 0, 100000);
    mRunning = true;
    mThread = std::thread([this] { serveRtu(); });
    return true;
}

void ModbusPeer::stop()
{
    // Also works on a peer that was never started. An idle loop notices the flag within about 100
    // ms, when its wait times out.
    mRunning = false;
    if (mThread.joinable())
        mThread.join();
    if (mCtx) {
        modbus_close(mCtx);
        modbus_free(mCtx);
        mCtx = nullptr;
    }
}

void ModbusPeer::handle(const uint8_t *query, int length)
{
    ++mRequests;
    if (mSilent)
        return;
    // The delay runs before the lock is taken, so the accessors stay usable while a reply is held
    // back.
    if (const int delay = mReplyDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::lock_guard<std::mutex> guard(mMapLock);
    modbus_reply(mCtx, query, length, mMap);
}

void ModbusPeer::serveTcp(int listenSocket)
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    int client = -1;
    while (mRunning) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(listenSocket, &fds);
        int maxFd = listenSocket;
        if (client >= 0) {
            FD_SET(client, &fds);
            maxFd = qMax(maxFd, client);
        }
        timeval tv{0, 100000};
        // select() overwrites the set and may change the timeout, so both are built anew on each
        // pass.
        if (select(maxFd + 1, &fds, nullptr, nullptr, &tv) <= 0)
            continue;
        if (FD_ISSET(listenSocket, &fds)) {
            // One client at a time, like a small device: a new connection replaces the old.
            int fd = listenSocket;
            if (client >= 0)
                closeSocket(client);
            // The accept call writes to the descriptor it is given; the copy keeps listenSocket
            // intact for later passes.
            client = modbus_tcp_accept(mCtx, &fd);
            // The set still describes the replaced client, so the new one waits for a fresh
            // select().
            continue;
        }
        if (client >= 0 && FD_ISSET(client, &fds)) {
            modbus_set_socket(mCtx, client);
            const int rc = modbus_receive(mCtx, query);
            if (rc > 0) {
                handle(query, rc);
            } else if (rc == -1) {
                closeSocket(client);
                client = -1;
            }
        }
    }
    if (client >= 0)
        closeSocket(client);
    closeSocket(listenSocket);
    // Otherwise modbus_close() in stop() would close the same descriptor number a second time.
    modbus_set_socket(mCtx, -1); // already closed above
}

void ModbusPeer::serveRtu()
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (mRunning) {
        const int rc = modbus_receive(mCtx, query);
        // A timeout is just an idle line; after other errors the flush drops leftover bytes, so
        // the next request starts on a frame boundary.
        if (rc > 0)
            handle(query, rc);
        else if (rc == -1 && errno != ETIMEDOUT)
            modbus_flush(mCtx);
    }
}

// In this and the other accessors addr indexes the table directly and must lie between 0 and
// kTableSize - 1.
bool ModbusPeer::coil(int addr)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    return mMap->tab_bits[addr];
}

void ModbusPeer::setCoil(int addr, bool on)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    mMap->tab_bits[addr] = on;
}

bool ModbusPeer::discreteInput(int addr)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    return mMap->tab_input_bits[addr];
}

void ModbusPeer::setDiscreteInput(int addr, bool on)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    mMap->tab_input_bits[addr] = on;
}

quint16 ModbusPeer::holdingRegister(int addr)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    return mMap->tab_registers[addr];
}

void ModbusPeer::setHoldingRegister(int addr, quint16 value)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    mMap->tab_registers[addr] = value;
}

quint16 ModbusPeer::inputRegister(int addr)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    return mMap->tab_input_registers[addr];
}

void ModbusPeer::setInputRegister(int addr, quint16 value)
{
    std::lock_guard<std::mutex> guard(mMapLock);
    mMap->tab_input_registers[addr] = value;
}
