#include "messageboxdialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "component/titlebar/titlebar.h"
#include "dialog/configdialog/dialogframe.h"

namespace {
CMessageBoxDialog::Hook &messageBoxHook()
{
    static CMessageBoxDialog::Hook hook;
    return hook;
}
} // namespace

CMessageBoxDialog::CMessageBoxDialog(QWidget *parent)
    : QDialog(parent)
{
    setMinimumSize(320, 160);

    m_widgetTitle = newDialogTitleBar(QStringLiteral(" "));

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("MessageBoxIcon"));
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("MessageBoxText"));
    QHBoxLayout *contentLayout = new QHBoxLayout;
    // Keeps a long text off the body's right border.
    contentLayout->setContentsMargins(0, 0, 15, 0);
    contentLayout->addWidget(new QLabel);
    contentLayout->addWidget(m_icon);
    contentLayout->addWidget(m_text);
    contentLayout->addStretch();

    m_okBtn = new QPushButton(QStringLiteral("确  定"));
    m_okBtn->setMinimumWidth(65);
    m_okBtn->setObjectName(QStringLiteral("MessageBoxOkBtn"));
    QHBoxLayout *buttonLayout = new QHBoxLayout;
    buttonLayout->setContentsMargins(5, 5, 5, 5);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_okBtn);

    QWidget *body = new QWidget;
    QVBoxLayout *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addStretch();
    bodyLayout->addLayout(contentLayout);
    bodyLayout->addStretch();
    bodyLayout->addLayout(buttonLayout);

    layOutDialogFrame(this, m_widgetTitle, body);

    connect(m_okBtn, &QPushButton::clicked, this, &CMessageBoxDialog::close);
}

void CMessageBoxDialog::setHook(Hook hook)
{
    messageBoxHook() = std::move(hook);
}

int CMessageBoxDialog::showMessageBox(const QString &titleText, const QString &contentText,
                                      const QString &contentIcon, bool isModelWindow, QWidget *parent)
{
    if (const Hook &hook = messageBoxHook())
        return hook(titleText, contentText, contentIcon, isModelWindow);

    // The picture is shown at its own size; one that does not load gives a 0x0 label.
    // No path, no picture: nothing to open (QImage would warn about the empty name).
    const QImage image = contentIcon.isEmpty() ? QImage() : QImage(contentIcon);

    CMessageBoxDialog *box = new CMessageBoxDialog(parent);
    box->m_widgetTitle->setTitle(titleText);
    box->m_text->setText(contentText);
    box->m_icon->setPixmap(QPixmap::fromImage(image));
    box->m_icon->setFixedSize(image.width(), image.height());

    if (!isModelWindow) {
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return -1;
    }
    // The box may go with its parent while it runs; only a surviving box is deleted here.
    QPointer<CMessageBoxDialog> guard(box);
    const int result = box->exec();
    delete guard.data();
    return result;
}
