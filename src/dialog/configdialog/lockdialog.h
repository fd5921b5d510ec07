#ifndef LOCKDIALOG_H
#define LOCKDIALOG_H

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class CTitleBar;

// Asks for the four-character code of one Ethernet device and sends one lock or unlock
// request for it; the device's answer goes to the device table, not here.
class CLockDialog : public QDialog
{
    Q_OBJECT
public:
    // devMac is the device's MAC text as the table shows it; lockState is true when the
    // table holds the device as locked, so the dialog unlocks it.
    CLockDialog(QString devMac, bool lockState, QWidget *parent = nullptr);

signals:
    void nwkDevLockSignal(QString lockInfo);

private slots:
    void sendLockCmd();

private:
    void setFrmInit();

    CTitleBar *m_widgetTitle = nullptr;
    QLineEdit *m_securityCodeLEdit1 = nullptr;
    QLineEdit *m_securityCodeLEdit2 = nullptr;
    QLineEdit *m_securityCodeLEdit3 = nullptr;
    QLineEdit *m_securityCodeLEdit4 = nullptr;
    QPushButton *m_lockFuncBtn = nullptr;
    bool mDevLockState;
    QString mDevMacStr;
};

#endif // LOCKDIALOG_H
