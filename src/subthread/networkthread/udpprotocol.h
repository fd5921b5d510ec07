#ifndef UDPPROTOCOL_H
#define UDPPROTOCOL_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// What the network worker knows of one device found by a scan.
struct NetworkDevice_t {
    quint8 devType = 0;
    quint16 devVersion = 0;
    quint8 secretState = 0;
    quint8 blinkFlag = 0;
    quint8 watchDogState = 0;
    quint8 devMac[6] = {};
    quint8 devIp[4] = {};
    quint8 modusTcpMode = 0;
    quint8 modbusTcpID = 0;
    quint16 modbusTcpPort = 0;
    quint8 devName[22] = {};
};

// Device UDP port and the address every request but the scan goes to.
constexpr quint16 UDP_DEVICE_PORT = 5000;

// Frame: 'I' 'O' LEN CMD DATA... SUM CR LF; LEN counts CMD through SUM.
enum UDP_FRAME_BYTE_LIST {
    UDP_FRAME_HEAD0 = 0,
    UDP_FRAME_HEAD1 = 1,
    UDP_FRAME_LEN = 2,
    UDP_FRAME_CMD = 3,
    UDP_FRAME_DATA = 4,
    UDP_FRAME_OVERHEAD = 7, // envelope, LEN, CMD, SUM, CR, LF
};

// Request codes; a reply carries 0x80 plus the request's code.
enum UDP_CMD_LIST {
    UDP_DEV_SCAN_CMD = 0,
    UDP_BLINK_LIGHT_CMD = 2,
    UDP_DEV_UNLOCK_CMD = 3,
    UDP_DEV_LOCK_CMD = 4,
    UDP_READ_BASIC_CMD = 5,
    UDP_WRITE_BASIC_CMD = 6,
    UDP_READ_MODBUS_CMD = 7,
    UDP_WRITE_MODBUS_CMD = 8,
    UDP_READ_MQTT_CMD = 9,
    UDP_WRITE_MQTT_CMD = 10,
    UDP_EDIT_MAC_CMD = 11,
    UDP_UPDATE_DEV_CMD = 12,
};
constexpr quint8 UDP_RSP_FLAG = 0x80;

// Scan reply data.
enum NETWORK_SCAN_DEVICE_BYTE_LIST {
    NSDC_DEV_TYPE = 0,
    NSDC_VERSION_H,
    NSDC_VERSION_L,
    NSDC_MODBUS_SECRET,
    NSDC_DEV_MAC_BYTE0,
    NSDC_DEV_MAC_BYTE1,
    NSDC_DEV_MAC_BYTE2,
    NSDC_DEV_MAC_BYTE3,
    NSDC_DEV_MAC_BYTE4,
    NSDC_DEV_MAC_BYTE5,
    NSDC_DEV_IP_BYTE0,
    NSDC_DEV_IP_BYTE1,
    NSDC_DEV_IP_BYTE2,
    NSDC_DEV_IP_BYTE3,
    NSDC_DEV_MODBUS_ID,
    NSDC_DEV_LOCAL_PORT_L,
    NSDC_DEV_LOCAL_PORT_H,
    NSDC_DEV_NAME_BYTE0,
    NSDC_DEV_NAME_BYTE21 = NSDC_DEV_NAME_BYTE0 + 21,
    NSDC_DAT_MAX,
};

// Blink request and reply data.
enum NETWORK_BLINK_TEST_BYTE_LIST {
    NBTDC_DEV_MAC_BYTE0 = 0,
    NBTDC_DEV_MAC_BYTE5 = 5,
    NBTDC_DEV_BLINK_FLAG,
    NBTDC_DAT_MAX,
};

// Lock and unlock request and reply data.
enum NETWORK_UNLOCK_LOCK_BYTE_LIST {
    NLOCK_DEV_MAC_BYTE0 = 0,
    NLOCK_DEV_MAC_BYTE5 = 5,
    NLOCK_STATE_FLAG,
    NLOCK_RSP_DAT_MAX,
    NLOCK_CODE_BYTE0 = NLOCK_STATE_FLAG, // in the request the code takes the state's place
    NLOCK_CODE_LEN = 4,
};

// Read-basic reply data, and the data of the write-basic request.
enum NETWORK_READ_BASIC_CMD_BYTE_LIST {
    NBASIC_DEV_PACK_NO = 0,
    NBASIC_DEV_MAC_BYTE0,
    NBASIC_DEV_MAC_BYTE5 = NBASIC_DEV_MAC_BYTE0 + 5,
    NBASIC_DEV_IP_BYTE0,
    NBASIC_DEV_SUB_BYTE0 = NBASIC_DEV_IP_BYTE0 + 4,
    NBASIC_DEV_GWAY_BYTE0 = NBASIC_DEV_SUB_BYTE0 + 4,
    NBASIC_DEV_DNS_BYTE0 = NBASIC_DEV_GWAY_BYTE0 + 4,
    NBASIC_DEV_WATCH_DOG_TIME_L = NBASIC_DEV_DNS_BYTE0 + 4,
    NBASIC_DEV_WATCH_DOG_TIME_H,
    NBASIC_DEV_NAME_BYTE0,
    NBASIC_DEV_NAME_BYTE21 = NBASIC_DEV_NAME_BYTE0 + 21,
    NBASIC_DEV_UART_BAUD,
    NBASIC_DEV_UART_PARITY,
    NBASIC_DEV_UART_STOPBIT,
    NBASIC_DEV_ADC_FILTERRATE,
    NBASIC_DAT_MAX,
};

// Replies to writes (basic, Modbus TCP, MQTT pack): pack number, MAC, state.
enum NETWORK_DEV_WRITE_BASIC_CMD_RSP_LIST {
    NBASIC_RSP_PACK_NO = 0,
    NBASIC_RSP_MAC_BYTE0,
    NBASIC_RSP_STATE_FLAG = NBASIC_RSP_MAC_BYTE0 + 6,
    NBASIC_RSP_DAT_MAX,
};
enum NETWORK_DEV_WRITE_MODBUS_CMD_RSP_LIST {
    NMODBUS_RSP_STATE_FLAG = 7,
};
enum NETWORK_WRITE_MQTT_PACK_RSP_LIST {
    NMQTT_RSP_STATE_FLAG = 7,
};
constexpr quint8 NMQTT_RSP_REFUSED = 0xFF;

// Read-Modbus-TCP reply data; the write request has the same fields without the pack byte.
enum NETWORK_READ_MODBUS_CMD_BYTE_LIST {
    NMODBUS_DEV_PACK_NO = 0,
    NMODBUS_DEV_MAC_BYTE0,
    NMODBUS_DEV_ID_BYTE0 = NMODBUS_DEV_MAC_BYTE0 + 6,
    NMODBUS_DEV_MODE_BYTE0,
    NMODBUS_DEV_REMOTE_PORT_L,
    NMODBUS_DEV_REMOTE_PORT_H,
    NMODBUS_DEV_LOCAL_PORT_L,
    NMODBUS_DEV_LOCAL_PORT_H,
    NMODBUS_DEV_REMOTE_ADDR,
};

// Read-MQTT reply data (six packs) and the write-MQTT request data.
enum NETWORK_READ_MQTT_PACK_BYTE_LIST {
    NMQTT_DEV_PACK_NO = 0,
    NMQTT_DEV_MAC_BYTE0,
    NMQTT_DEV_SERVER_PORT_L = NMQTT_DEV_MAC_BYTE0 + 6,
    NMQTT_DEV_SERVER_PORT_H,
    NMQTT_DEV_SERVER_ADDR,
    NMQTT_DEV_CLIENT_ID = NMQTT_DEV_SERVER_PORT_L,
    NMQTT_DEV_USER_NAME = NMQTT_DEV_SERVER_PORT_L,
    NMQTT_DEV_USER_CODE = NMQTT_DEV_SERVER_PORT_L,
    NMQTT_DEV_PUBLIC_TOPIC = NMQTT_DEV_SERVER_PORT_L,
    NMQTT_DEV_SUBSCRIB_TOPIC = NMQTT_DEV_SERVER_PORT_L,
};
constexpr int NMQTT_PACK_COUNT = 6;
constexpr int NMQTT_PASSWORD_PACK = 3;

// A received datagram that passed every check: its command and its data bytes.
struct UdpFrame_t {
    quint8 cmd = 0;
    QByteArray data;
};

// Low 8 bits of the sum of len bytes; 0 for len 0 or less.
unsigned char udpCalulatSum(unsigned char *buf, int len);
// Record from the data of a scan reply (at least NSDC_DAT_MAX - 1 bytes).
NetworkDevice_t udpScanDeviceCmdRsp(unsigned char *dat);
// 1-based position of the first record with newDevice's MAC; 0 when there is none.
int searchSameMACDev(NetworkDevice_t newDevice, QList<NetworkDevice_t> nwkDeviceList);
// Ethernet device-type text of a type code ("16DI_E" ...), "未知设备" without one.
QString getNwkDevTypeString(unsigned char typeIndex);
// The ";"-separated device-info line of a record.
QString nwkDeviceInfoPack(NetworkDevice_t device);

// "0A:1B:..." and back; a text without six ":"-separated parts gives false.
QString nwkMacString(const quint8 *mac);
bool nwkMacFromString(const QString &text, quint8 *mac);
// "a.b.c.d" of four address bytes.
QString nwkIpString(const quint8 *ip);

// One request frame: envelope, CMD, data, SUM, CR LF. Empty when the data does not
// fit the one-byte LEN.
QByteArray udpBuildFrame(quint8 cmd, const QByteArray &data);

// Request frames from the texts the dialogs send. Each gives an empty array for a
// text with too few fields or a result too long for one frame.
QByteArray udpScanRequest();
QByteArray udpMacRequest(quint8 cmd, const QString &devMac);
QByteArray udpBlinkRequest(const quint8 *mac, bool blink);
QByteArray udpLockRequest(const QString &lockInfo);
QByteArray udpWriteBasicRequest(const QString &basicInfo);
QByteArray udpWriteModbusRequest(const QString &modbusInfo);
QByteArray udpWriteMqttRequest(int index, const QString &mqttInfo);

// Checks a received datagram: envelope, LEN against the real length, checksum, a reply
// code the program knows and data long enough for that reply's layout, texts included.
// Fills frame only when every check passes.
bool udpParseDatagram(const QByteArray &datagram, UdpFrame_t *frame);
// A datagram that begins as a reply frame ("IO", LEN and a settings reply code) but
// cannot be read: cut short, LEN not its length, data short of the layout or a text
// without its NUL. A datagram whose LEN and length agree but whose checksum fails is
// not one of these (it was damaged on the way). Fills frame with the code and the data
// bytes there are. Meant for a datagram udpParseDatagram refused.
bool udpUnreadableSettingsReply(const QByteArray &datagram, UdpFrame_t *frame);
// Offset of the device MAC in the data of a reply with that code.
int udpReplyMacOffset(quint8 cmd);
// The device MAC a checked reply names (the scan reply carries it at another place).
const quint8 *udpReplyMac(const UdpFrame_t &frame);
// Reply code and device MAC of a request frame this program built; false for a frame
// without a MAC (the scan request).
bool udpRequestTarget(const QByteArray &request, quint8 *replyCmd, quint8 *mac);
// Read results as text, from the data of a checked reply.
QString nwkBasicInfoText(const QByteArray &data);
QString nwkModbusInfoText(const QByteArray &data);
// The NUL-terminated UTF-8 text at offset of a checked reply.
QString udpReplyText(const QByteArray &data, int offset);

// Monitor text of a frame sent or received: hex, with the lock code and the MQTT
// password shown as "**" per byte. Any byte sequence is safe to pass.
QString udpMonitorHexString(const QByteArray &frame);

#endif // UDPPROTOCOL_H
