#ifndef NWKSETTINGSDIALOG_H
#define NWKSETTINGSDIALOG_H

#include <QDialog>
#include <QString>

class QPushButton;
class QToolBox;
class CTitleBar;

// What the settings dialogs of a device reached over Ethernet share: the title bar
// with the device's MAC, the read and write buttons under the dialog's one tool box
// page, the 384 wide frame and the answer to a write. A dialog class gives its fields,
// its record and its checks, and implements the slots readConfigParameter() and
// writeConfigParameter() that the buttons run:
//
//   CXConfigDialog::CXConfigDialog(QString devMac, QWidget *parent)
//       : CNwkSettingsDialog(devMac, parent) { setupDialog(nwkToolBoxInitWidget()); }
class CNwkSettingsDialog : public QDialog
{
    Q_OBJECT
protected:
    CNwkSettingsDialog(const QString &devMac, QWidget *parent);

    // Last step of every dialog constructor: lays the tool box out under the title bar
    // with both buttons.
    void setupDialog(QToolBox *toolBox);

    QString mDevMac;

private slots:
    // The buttons' clicks.
    virtual void readConfigParameter() = 0;
    virtual void writeConfigParameter() = 0;
    // The worker's answer to a write of any settings dialog: success or refusal.
    void nwkShowWriteParaResult(int index, QString result);

private:
    // The main window wires the workers' answers to the private slots above.
    friend class CMainWindow;
    CTitleBar *m_widgetTitle = nullptr;
    int mConnectStatus = 0;
    QToolBox *m_nwkConfigTBox = nullptr;
    QPushButton *m_readConfigBtn = nullptr;
    QPushButton *m_writeConfigBtn = nullptr;
};

#endif // NWKSETTINGSDIALOG_H
