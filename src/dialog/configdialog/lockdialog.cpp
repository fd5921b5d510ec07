/*
 * Collects a four-character code, one character per box, and turns it into a single lock or unlock
 * request. The lock state given at construction fixes both the button's wording and the request's
 * flag, so the two agree for the dialog's whole life. A click on the button checks the boxes,
 * emits the request and closes the dialog; an incomplete code leaves it open.
 */
#include "lockdialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/common.h"
#include "dialog/configdialog/dialogframe.h"
#include "dialog/configdialog/fieldvalidators.h"
#include "dialog/configdialog/messageboxdialog.h"

CLockDialog::CLockDialog(QString devMac, bool lockState, QWidget *parent)
    : QDialog(parent)
    , mDevLockState(lockState)
    , mDevMacStr(devMac)
{
    // Runs after the initialiser list because it reads the lock state and the MAC text.
    setFrmInit();
}

void CLockDialog::setFrmInit()
{
    // The button names the action to be done, not the present state: a locked device gets the
    // unlock wording.
    const QString funcText = mDevLockState ? QStringLiteral("解除锁定") : QStringLiteral("加密锁定");

    QHBoxLayout *codeRow = new QHBoxLayout;
    codeRow->setSpacing(30);
    // Addresses of the members, so that the loop can build the four boxes alike and still fill
    // each named field.
    QLineEdit **boxes[] = {&m_securityCodeLEdit1, &m_securityCodeLEdit2, &m_securityCodeLEdit3,
                           &m_securityCodeLEdit4};
    for (int i = 0; i < 4; ++i) {
        QLineEdit *box = new QLineEdit;
        box->setObjectName(QStringLiteral("m_securityCodeLEdit%1").arg(i + 1));
        box->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // One digit or ASCII letter per box.
        new CPatternValidator(box, QStringLiteral("[0-9a-zA-Z]"), QStringLiteral("每个密码框1位字母或数字"));
        codeRow->addWidget(box);
        *boxes[i] = box;
    }

    QGroupBox *group = new QGroupBox;
    QVBoxLayout *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("输入4位密码(字母或数字):")));
    groupLayout->addLayout(codeRow);

    m_lockFuncBtn = new QPushButton(funcText);
    m_lockFuncBtn->setObjectName(QStringLiteral("lockFuncBtn"));
    QHBoxLayout *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_lockFuncBtn);
    buttonRow->addStretch();

    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(group);
    bodyLayout->addStretch();
    bodyLayout->addLayout(buttonRow);
    // The MAC text serves as the title and shows which device the code is for.
    m_widgetTitle = setDialogFrame(this, mDevMacStr, body, 384);

    connect(m_lockFuncBtn, &QPushButton::clicked, this, &CLockDialog::sendLockCmd);
}

void CLockDialog::sendLockCmd()
{
    QString code;
    bool complete = true;
    for (QLineEdit *box : {m_securityCodeLEdit1, m_securityCodeLEdit2, m_securityCodeLEdit3, m_securityCodeLEdit4}) {
        // An empty box is only Intermediate to its validator, so it counts as incomplete. One such
        // box makes the whole code incomplete, whatever the later ones hold.
        complete = complete && box->hasAcceptableInput();
        code += box->text();
    }
    // A box left empty would silently stand as "0" and send a code the user never typed.
    if (!complete) {
        CMessageBoxDialog::showMessageBox(QStringLiteral("警告"), QStringLiteral("请在4个密码框中各输入1位字母或数字！"),
                                          programFilePath(QStringLiteral("/img/warning.png")),
                                          true, nullptr);
        // Nothing has been emitted or closed yet, so the characters already typed stay for the
        // user to complete.
        return;
    }
    // The request is MAC, flag and code joined by ";". Code a1B2 for an unlocked device gives the
    // MAC text followed by ";1;a1B2", and for a locked one by ";0;a1B2". The boxes take only
    // letters and digits, so the code cannot add a separator.
    QString lockInfo = mDevMacStr + QLatin1Char(';');
    lockInfo += mDevLockState ? QStringLiteral("0;") : QStringLiteral("1;");
    lockInfo += code;
    emit nwkDevLockSignal(lockInfo);
    // Closes without waiting for an answer; another attempt needs the dialog shown again.
    close();
}
