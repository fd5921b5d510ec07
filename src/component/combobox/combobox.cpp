#include "combobox.h"

#include <QAbstractItemView>
#include <QStyleOptionViewItem>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

CComboBox::CComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void CComboBox::mousePressEvent(QMouseEvent *event)
{
    // Emitted first, so a directly connected slot refills the list before it opens.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QComboBox::mousePressEvent(event);
}

void CComboBox::adjustItemWidth()
{
    int maxLen = 0;
    for (int i = 0; i < count(); ++i)
        maxLen = qMax(maxLen, itemText(i).length());
    const int pt = font().pointSize();
    view()->setFixedWidth(static_cast<int>(maxLen * pt * 0.75));
}

void CComboBox::fitPopupToItems()
{
    adjustItemWidth();
    QAbstractItemView *list = view();
    list->ensurePolished();
    const QFontMetrics metrics = list->fontMetrics();
    // The item delegate sizes an item around the contents it is handed, as a menu does,
    // so it is handed each item's text width and gives that item's whole width.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    int needed = 0;
    for (int i = 0; i < count(); ++i) {
        option.rect = QRect(0, 0, metrics.horizontalAdvance(itemText(i)), metrics.height());
        const QModelIndex index = list->model()->index(i, modelColumn(), rootModelIndex());
        needed = qMax(needed, list->itemDelegate(index)->sizeHint(option, index).width());
    }
    needed += 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list);
    if (count() > maxVisibleItems())
        needed += list->verticalScrollBar()->sizeHint().width();
    if (needed > list->minimumWidth())
        list->setFixedWidth(needed);
}

void CComboBox::showPopup()
{
    // The list is sized to its items; it opens at least as wide as the box.
    QAbstractItemView *list = view();
    if (list->maximumWidth() < width())
        list->setFixedWidth(width());
    QComboBox::showPopup();
}

QRect CComboBox::textRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString CComboBox::shownText() const
{
    QString text = currentText();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return fontMetrics().elidedText(text, Qt::ElideMiddle, textRect().width());
}

void CComboBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
