#ifndef MODBUSPEER_H
#define MODBUSPEER_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <QtGlobal>

#include <modbus/modbus.h>

// An independent Modbus slave for the tests, built on Debian's libmodbus and run in a
// thread of its own: Modbus TCP on 127.0.0.1 or Modbus RTU on a serial device (the far
// end of a pty pair). It answers from its own register map, which the tests read and
// preset through the accessors below.
class ModbusPeer
{
public:
    ModbusPeer();
    ~ModbusPeer();
    ModbusPeer(const ModbusPeer &) = delete;
    ModbusPeer &operator=(const ModbusPeer &) = delete;

    // Listens on 127.0.0.1:port. Any unit id is answered (as a TCP slave does).
    bool startTcp(int port);
    // Serves the serial device at the given line settings; only unitId is answered.
    bool startRtu(const std::string &device, int baud, char parity, int stopBits, int unitId);
    void stop();

    // While silent, requests are read and dropped without an answer.
    void setSilent(bool silent) { mSilent = silent; }
    // Each answer leaves this long after its request was read, like a slow device.
    void setReplyDelay(int milliseconds) { mReplyDelayMs = milliseconds; }
    int requestCount() const { return mRequests; }

    bool coil(int addr);
    void setCoil(int addr, bool on);
    bool discreteInput(int addr);
    void setDiscreteInput(int addr, bool on);
    quint16 holdingRegister(int addr);
    void setHoldingRegister(int addr, quint16 value);
    quint16 inputRegister(int addr);
    void setInputRegister(int addr, quint16 value);

    static constexpr int kTableSize = 0x400;

private:
    void serveTcp(int listenSocket);
    void serveRtu();
    void handle(const uint8_t *query, int length);

    modbus_t *mCtx = nullptr;
    modbus_mapping_t *mMap = nullptr;
    std::mutex mMapLock;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mSilent{false};
    std::atomic<int> mReplyDelayMs{0};
    std::atomic<int> mRequests{0};
};

#endif // MODBUSPEER_H
