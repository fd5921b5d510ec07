#ifndef FUZZ_WINDOWS_H
#define FUZZ_WINDOWS_H

// What the fuzz targets of the test windows share: the answer a device gives to the
// request a window sent last (with the fuzzer's data), and the user's hand on the
// window's controls (output switches, value fields, combo boxes, buttons), found by
// kind so that the targets rely on no window's inner layout.

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

#include "common/common.h"
#include "component/switchbutton/switchbutton.h"
#include "support/fuzz_support.h"
#include "support/testdialogharness.h"

// Outside the title bar (whose buttons close or shrink the window).
inline bool fuzzIsControl(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        if (w->inherits("CTitleBar"))
            return false;
    }
    return widget->isEnabled();
}

// A reply to request (a whole request frame as the window sent it, Modbus TCP when tcp):
// for a read, the right byte count with the fuzzer's data; for a write, its echo.
inline QByteArray fuzzAnswer(const QByteArray &request, bool tcp, FuzzInput &input)
{
    const int pdu = tcp ? 6 : 0;
    if (request.size() < pdu + 6)
        return QByteArray();
    const auto at = [&](int i) { return quint8(request.at(pdu + i)); };
    const quint8 unit = at(0);
    const quint8 function = at(1);
    const int count = at(4) << 8 | at(5);
    if (function >= 1 && function <= 4) {
        const int byteCount = qMin(255, function <= 2 ? (count + 7) / 8 : 2 * count);
        QByteArray data = input.bytes(size_t(byteCount));
        data.append(QByteArray(byteCount - data.size(), '\0'));
        return modbusReplyFrame(tcp ? UDP_CONNECTED : SERIAL_CONNECTED, unit, function, data);
    }
    const QByteArray echo = request.mid(pdu, 6);
    if (!tcp)
        return rtuWithCrc(echo);
    return QByteArray("\xAB\xCD\x00\x00\x00\x06", 6) + echo;
}

// One user action on a control of root, chosen by the input.
inline void fuzzUseControl(QWidget *root, FuzzInput &input)
{
    QList<QWidget *> controls;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool kind = qobject_cast<CSwitchButton *>(w) || qobject_cast<QComboBox *>(w)
                          || qobject_cast<QAbstractButton *>(w)
                          || (qobject_cast<QLineEdit *>(w) && !static_cast<QLineEdit *>(w)->isReadOnly());
        if (kind && fuzzIsControl(w, root))
            controls << w;
    }
    const quint8 which = input.byte();
    const quint8 how = input.byte();
    if (controls.isEmpty())
        return;
    QWidget *control = controls.at(which % controls.size());
    if (auto *sw = qobject_cast<CSwitchButton *>(control)) {
        QTest::mousePress(sw, Qt::LeftButton);
        QTest::mouseRelease(sw, Qt::LeftButton);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->count() > 0)
            combo->setCurrentIndex(how % combo->count());
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->click();
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // A number mostly, as the user types one; now and then anything at all.
        const QString text = how & 1 ? QString::number(qint32(input.word() << 16 | input.word()) >> (how >> 3))
                                     : QString::fromLatin1(input.chunk(24));
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
}

#endif // FUZZ_WINDOWS_H
