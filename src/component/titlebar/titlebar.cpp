/*
 * Builds the title row and turns clicks and drags on it into operations on the parent widget.
 * Handlers look the parent up when they run instead of keeping it, so a bar that a layout adopts
 * after construction acts on its new window, and one without a parent moves or resizes nothing.
 * mIsMaxSize is the bar's own record of the maximised state: onMaxBtn() alone changes it, and it
 * decides both the next action and whether dragging works. A press stores the grab offset that the
 * following moves use until the release.
 */
#include "titlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "component/iconhandler/iconhandler.h"

namespace {
// Shared by the constructor and onMaxBtn(), so swapping the maximise and restore glyphs keeps
// their size.
const int GLYPH_POINT_SIZE = 10;
}

CTitleBar::CTitleBar(QString title, QString iconDir, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without it the style sheet's TitleBar background and border are not painted.
    setAttribute(Qt::WA_StyledBackground);

    mIconLabel = new QLabel(this);
    mIconLabel->setObjectName(QStringLiteral("mIconLabel"));
    mIconLabel->setSizePolicy(QSizePolicy::Expanding, mIconLabel->sizePolicy().verticalPolicy());
    // The icon and the title both expand; this cap on the icon leaves the spare width to the
    // title.
    mIconLabel->setMaximumSize(31, 31);
    mIconLabel->setAlignment(Qt::AlignCenter);
    // setIcon() writes to mIconLabel, so the label has to exist by now.
    setIcon(iconDir);

    mTitleLabel = new QLabel(this);
    mTitleLabel->setObjectName(QStringLiteral("mTitleLabel"));
    mTitleLabel->setSizePolicy(QSizePolicy::Expanding, mTitleLabel->sizePolicy().verticalPolicy());
    mTitleLabel->setStyleSheet(QStringLiteral("QLabel{color: white; font: 11pt 微软雅黑; font-weight:bold}"));
    mTitleLabel->setText(title);
    // An explicit minimum overrides the one derived from the text, so a long title is cut off
    // instead of forcing the window wider.
    mTitleLabel->setMinimumWidth(30);
    mTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QWidget *buttonBox = new QWidget(this);
    buttonBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    QHBoxLayout *buttonLayout = new QHBoxLayout(buttonBox);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    mMinBtn = createButton(QStringLiteral("TitleMinBtn"), QStringLiteral("最小化"));
    mMaxBtn = createButton(QStringLiteral("TitleMaxBtn"), QStringLiteral("最大化"));
    mCloseBtn = createButton(QStringLiteral("TitleCloseBtn"), QStringLiteral("关闭"));
    // Adding the buttons to this layout makes buttonBox their parent, in place of the bar that
    // createButton() gave them.
    buttonLayout->addWidget(mMinBtn);
    buttonLayout->addWidget(mMaxBtn);
    buttonLayout->addWidget(mCloseBtn);

    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(mIconLabel);
    layout->addWidget(mTitleLabel);
    layout->addWidget(buttonBox);

    CIconHandler *icons = CIconHandler::Instance();
    icons->SetIcon(mMaxBtn, QChar(CIconHandler::GLYPH_MAXIMIZE), GLYPH_POINT_SIZE);
    icons->SetIcon(mMinBtn, QChar(CIconHandler::GLYPH_MINIMIZE), GLYPH_POINT_SIZE);
    icons->SetIcon(mCloseBtn, QChar(CIconHandler::GLYPH_CLOSE), GLYPH_POINT_SIZE);

    connect(mMinBtn, &QPushButton::clicked, this, &CTitleBar::onMinBtn);
    connect(mMaxBtn, &QPushButton::clicked, this, &CTitleBar::onMaxBtn);
    connect(mCloseBtn, &QPushButton::clicked, this, &CTitleBar::onCloseBtn);
}

QPushButton *CTitleBar::createButton(const QString &objectName, const QString &toolTip)
{
    QPushButton *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setFlat(true);
    button->setMinimumSize(31, 31);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    button->setCursor(Qt::ArrowCursor);
    // Clicking a title button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void CTitleBar::setTitle(QString text)
{
    mTitleLabel->setText(text);
}

void CTitleBar::setIcon(QString iconDir)
{
    // An empty or unreadable path leaves the label without a picture.
    mIconLabel->setPixmap(iconDir.isEmpty() ? QPixmap() : QPixmap(iconDir));
}

// Each bit is tested on its own, so values add up: 36 is 4 + 32, which hides the maximise button
// and also stops the double click from maximising. The forbid bit alone leaves a visible maximise
// button working.
void CTitleBar::setShowPolicy(int policy)
{
    mMinBtn->setHidden(policy & MIN_BTN_HIDE);
    mMaxBtn->setHidden(policy & MAX_BTN_HIDE);
    mCloseBtn->setHidden(policy & CLOSE_BTN_HIDE);
    mIconLabel->setHidden(policy & ICON_HIDE);
    forbidWindowMaxFlag = (policy & FORBID_WIN_MAX) != 0;
}

void CTitleBar::onMinBtn()
{
    if (QWidget *window = parentWidget())
        window->showMinimized();
}

// Serves both the button and the double click. Window state, flag, glyph and tooltip change
// together; the glyph and tooltip describe what the next click will do.
void CTitleBar::onMaxBtn()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    CIconHandler *icons = CIconHandler::Instance();
    if (mIsMaxSize) {
        window->showNormal();
        mIsMaxSize = false;
        icons->SetIcon(mMaxBtn, QChar(CIconHandler::GLYPH_MAXIMIZE), GLYPH_POINT_SIZE);
        mMaxBtn->setToolTip(QStringLiteral("最大化"));
    } else {
        window->showMaximized();
        mIsMaxSize = true;
        icons->SetIcon(mMaxBtn, QChar(CIconHandler::GLYPH_RESTORE), GLYPH_POINT_SIZE);
        mMaxBtn->setToolTip(QStringLiteral("还原"));
    }
}

void CTitleBar::onCloseBtn()
{
    if (QWidget *window = parentWidget())
        window->close();
}

void CTitleBar::mousePressEvent(QMouseEvent *event)
{
    QWidget *window = parentWidget();
    if (event->button() == Qt::LeftButton && window) {
        mIsMousePressed = true;
        // The distance from the window's position to the cursor, held constant during the drag.
        // Pressed at (500, 210) with the window at (400, 200), it is (100, 10); moving the cursor
        // to (530, 250) puts the window at (430, 240).
        mMousePoint = event->globalPos() - window->pos();
        event->accept();
    }
}

void CTitleBar::mouseReleaseEvent(QMouseEvent *)
{
    mIsMousePressed = false;
}

// The base handler would treat the second press as an ordinary one; not calling it keeps a double
// click from starting a drag.
void CTitleBar::mouseDoubleClickEvent(QMouseEvent *)
{
    if (!forbidWindowMaxFlag)
        onMaxBtn();
}

void CTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *window = parentWidget();
    // The left button must be the only one held, and a window maximised through the bar stays in
    // place.
    if (mIsMousePressed && event->buttons() == Qt::LeftButton && !mIsMaxSize && window) {
        window->move(event->globalPos() - mMousePoint);
        event->accept();
    }
}
