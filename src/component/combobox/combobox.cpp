#include "combobox.h"

#include <QAbstractItemView>
#include <QMouseEvent>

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
