#ifndef SEARCHDIALOG_H
#define SEARCHDIALOG_H

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class CTitleBar;

// Starts a device scan on the open connection: over Ethernet to the broadcast address
// or one typed address, over the serial line across a Modbus address range. Shows the
// serial worker's progress and stops the scan whenever the dialog closes.
class CSearchDialog : public QDialog
{
    Q_OBJECT
public:
    // connectStatus is the open connection (UDP_CONNECTED or SERIAL_CONNECTED); it
    // chooses the one page the dialog shows.
    CSearchDialog(int connectStatus, QWidget *parent = nullptr);

signals:
    void clearDevListSignal();
    void startUdpDevScanSignal(QString scanInfo);
    void startSerialDevScanSignal(QString scanInfo);
    void stopDevScanSignal();

public slots:
    void showScanProgress(QString progressInfo);
    void ethernetSearchModeSelect(int mode);
    void startEthernetSearch();
    void startSerialSearch();
    void showIdEditError(QString);

    // Every way of closing ends here (close button, Esc, Enter on a default button,
    // the end of a serial scan), so the running scan is stopped whichever was used.
    void done(int result) override;

private:
    QWidget *setEthernetSearchWidget();
    QWidget *setSerialSearchWidget();

    CTitleBar *m_widgetTitle;
    int mConnectStatus;
    QTabWidget *m_tabWidget;

    QRadioButton *m_dSearchRBtn = nullptr;
    QRadioButton *m_sSearchRBtn = nullptr;
    QButtonGroup *m_ethernetSearchModeGroup = nullptr;
    QLineEdit *m_searchIpLEdit1 = nullptr;
    QLineEdit *m_searchIpLEdit2 = nullptr;
    QLineEdit *m_searchIpLEdit3 = nullptr;
    QLineEdit *m_searchIpLEdit4 = nullptr;
    QProgressBar *m_ethernetSearchPBar = nullptr;
    QPushButton *m_ethernetSearchBtn = nullptr;

    QLineEdit *m_serialIdLEdit1 = nullptr;
    QLineEdit *m_serialIdLEdit2 = nullptr;
    QLabel *m_serialIdEditErrLable = nullptr;
    QProgressBar *m_serialSearchPBar = nullptr;
    QPushButton *m_serialSearchBtn = nullptr;
};

#endif // SEARCHDIALOG_H
