#ifndef TESTWINDOW_H
#define TESTWINDOW_H

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QString>

// What the main window wires on every test window, the module windows and the gateway
// window alike: the test connection asked of a worker and its answer, the Modbus frames
// both ways and the monitor lines. The dispatch connects these members of this class,
// so a renamed or retyped one fails to compile.
//
// Qt gives a class one QObject base, and a signal has to be declared in the class the
// dispatch names, so this sits under CChannelPanel (the base of the module windows and
// of the gateway's pages) rather than beside it; the gateway window derives from it
// directly. The pages thus carry these members too, but only the gateway window talks
// to them.
class CTestWindow : public QDialog
{
    Q_OBJECT
public:
    // Asks the worker for the test connection: the MAC text (Ethernet) or the row's
    // serial parameter text (serial), passed on unchanged. Invokable by name as well.
    Q_INVOKABLE void startConnect(QString info);

signals:
    void startTestConnectSignal(QString info);
    void sendModbusCmdSignal(QByteArray cmd);
    void monitorInfoSignal(QString info, QColor color);

public slots:
    // The worker's answer to startTestConnectSignal.
    virtual void showConnectStatus(QString statusInfo) = 0;
    // Every chunk the worker received on the test connection.
    virtual void reveModbusCmd(QByteArray cmd) = 0;

protected:
    explicit CTestWindow(QWidget *parent);
};

#endif // TESTWINDOW_H
