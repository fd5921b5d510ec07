/*
 * Gives the Ethernet settings dialogs their common title bar, buttons, width and write answer. The
 * derived constructor builds its tool box and passes it to setupDialog(), which connects the
 * buttons to the derived slots.
 */
#include "dialog/configdialog/nwksettingsdialog.h"

#include <QPushButton>
#include <QToolBox>

#include "common/common.h"
#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/dialogframe.h"
#include "dialog/configdialog/settingsfields.h"

CNwkSettingsDialog::CNwkSettingsDialog(const QString &devMac, QWidget *parent)
    : QDialog(parent)
    , mDevMac(devMac)
    , m_widgetTitle(newDialogTitleBar(devMac))
{
    mConnectStatus = UDP_CONNECTED;
}

void CNwkSettingsDialog::setupDialog(QToolBox *toolBox)
{
    m_nwkConfigTBox = toolBox;
    // The member pointers name pure virtual slots; a call through them reaches the derived class's
    // override.
    const SettingsButtons buttons = layOutSettingsDialog(this, m_widgetTitle, m_nwkConfigTBox, true,
                                                         &CNwkSettingsDialog::readConfigParameter,
                                                         &CNwkSettingsDialog::writeConfigParameter);
    m_readConfigBtn = buttons.read;
    m_writeConfigBtn = buttons.write;
    setFixedWidth(384);
}

void CNwkSettingsDialog::nwkShowWriteParaResult(int index, QString result)
{
    Q_UNUSED(index);
    // Every result other than success shows this one text.
    showWriteResult(result, QString::fromUtf8(NWK_WRITE_FAILED_TEXT));
}
