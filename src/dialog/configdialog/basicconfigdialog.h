#ifndef BASICCONFIGDIALOG_H
#define BASICCONFIGDIALOG_H

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBox;
class CTitleBar;

// Reads and writes a device's basic settings. The network form (a row of the Ethernet
// table) reads them over the network worker on request and writes them back; the serial
// form (a row of the serial table) is preset from the row and can only write. After a
// write the device accepted, the new values go to the device table.
class CBasicConfigDialog : public QDialog
{
    Q_OBJECT
public:
    // Network form for the device with that MAC text.
    CBasicConfigDialog(QString devMac, QWidget *parent = nullptr);
    // Serial form for the device answering at modbusrtuID, preset from the row's
    // "baud,parity,8,stop,filter,name,type" text.
    CBasicConfigDialog(int modbusrtuID, QString para, QWidget *parent = nullptr);

signals:
    void nwkReadDevBasicInfoSignal(QString devMac);
    void nwkWriteDevBasicInfoSignal(QString writeDevInfo);
    void serialWriteDevBasicInfoSignal(QString writeDevInfo);
    void updateDevBasicInfoSignal(int index, QString updateBasicInfo);

private slots:
    void readConfigParameter();
    void writeConfigParameter();
    void nwkShowReadParaResult(QString basicInfo);
    void nwkShowWriteParaResult(int index, QString result);
    void serialShowWriteParaResult(int index, QString result);

private:
    // The main window wires the workers' answers to the private slots above.
    friend class CMainWindow;
    void buildDialog(const QString &title);
    void createNameEdit();
    QToolBox *nwkToolBoxInitWidget();
    QToolBox *serialToolBoxInitWidget();
    QString nwkWriteInfo();
    QString serialWriteInfo();
    bool filterChosen();
    bool nameWritable();

    CTitleBar *m_widgetTitle = nullptr;
    int mConnectStatus = 0;
    QString mDevMac;
    int mDevID = 0;
    QString mCurSerialPara;
    // The module's serial baud, parity and stop-bit codes, "b;p;s", as the last read gave
    // them (before any read the codes this form always sent); the write sends them back.
    QString mUartCodes = QStringLiteral("1;1;1");

    QPushButton *m_readConfigBtn = nullptr;
    QPushButton *m_writeConfigBtn = nullptr;
    QToolBox *m_nwkConfigTBox = nullptr;

    QLineEdit *m_ipAddrLEdit = nullptr;
    QLineEdit *m_subAddrLEdit = nullptr;
    QLineEdit *m_gwAddrLEdit = nullptr;
    QLineEdit *m_dnsAddrLEdit = nullptr;
    QLineEdit *m_devNameLEdit = nullptr;
    QCheckBox *m_watchDogEnableCBox = nullptr;
    QLineEdit *m_watchDogTimeLEdit = nullptr;

    QLineEdit *m_modbusRtuIdLEdit = nullptr;
    QComboBox *m_baudCcbox = nullptr;
    QComboBox *m_parityCcbox = nullptr;
    QComboBox *m_stopbitCcbox = nullptr;
    QComboBox *m_filterCoefficient = nullptr;
    QLabel *m_filterLabel = nullptr;
};

#endif // BASICCONFIGDIALOG_H
