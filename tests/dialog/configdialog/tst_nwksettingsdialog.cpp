/*
 * Runs the Modbus TCP and the MQTT dialog through the same two write results. The data function
 * pairs a factory for each dialog with the index that dialog is addressed by, and the test builds
 * the dialog, calls its result slot and compares the one box shown.
 */
#include <QtTest>

#include <functional>
#include <memory>

#include "dialog/configdialog/modbusconfigdialog.h"
#include "dialog/configdialog/mqttconfigdialog.h"
#include "support/messageboxrecorder.h"

// What every settings dialog of a device on Ethernet takes from their common base: the
// answer to a write, given by the worker's result text.

namespace {
const QString MAC = QStringLiteral("AA:BB:CC:DD:EE:FF");

using DialogFactory = std::function<QDialog *()>;
} // namespace

// Lets QVariant hold the factory, which addColumn and QFETCH need. It stands outside the unnamed
// namespace because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(DialogFactory)

class TestNwkSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void writeResult_data();
    void writeResult();
};

void TestNwkSettingsDialog::writeResult_data()
{
    QTest::addColumn<DialogFactory>("dialog");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    // Factories rather than dialogs: each row builds a fresh dialog inside the test, not while the
    // table is filled.
    const QList<QPair<const char *, QPair<DialogFactory, int>>> dialogs{
        {"modbus", {[] { return new CModbusConfigDialog(MAC); }, 2}},
        {"mqtt", {[] { return new CMqttConfigDialog(MAC); }, 0}},
    };
    for (const auto &dialog : dialogs) {
        const QString name = QString::fromLatin1(dialog.first);
        QTest::newRow(qPrintable(name + " accepted")) << dialog.second.first << dialog.second.second << "success"
                                                       << "设备参数配置成功" << "/img/checkmark.png";
        QTest::newRow(qPrintable(name + " refused")) << dialog.second.first << dialog.second.second << "failed"
                                                      << "设备参数配置失败，请先解锁设备！！" << "/img/warning.png";
    }
}

void TestNwkSettingsDialog::writeResult()
{
    QFETCH(DialogFactory, dialog);
    QFETCH(int, index);
    QFETCH(QString, result);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    MessageBoxRecorder boxes;
    // The pointer frees the dialog even when a failing compare returns early.
    std::unique_ptr<QDialog> d(dialog());
    d->show();
    QVERIFY(QMetaObject::invokeMethod(d.get(), "nwkShowWriteParaResult", Qt::DirectConnection, Q_ARG(int, index),
                                      Q_ARG(QString, result)));
    QCOMPARE(boxes.shown(), QList<QStringList>{noticeBox(text, icon)});
    // Neither answer closes the dialog, so the user can correct the values and write again.
    QVERIFY(d->isVisible());
}

#include "support/testmain.h"
QUILLVANE_TEST_MAIN(TestNwkSettingsDialog)
#include "tst_nwksettingsdialog.moc"
