#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

// What the libFuzzer targets share: a reader over the fuzzer's bytes, the application
// object made once per process, and message boxes counted instead of shown (a modal box
// would stop the run in exec()).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>

#include "dialog/configdialog/messageboxdialog.h"

// Aborts, so libFuzzer keeps the input, when an invariant of the target does not hold.
inline void fuzzRequire(bool condition)
{
    if (!condition)
        abort();
}

// The fuzzer's bytes, read front to back; past the end every read gives zeros / nothing.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : mData(data)
        , mSize(size)
    {
    }

    bool atEnd() const { return mPos >= mSize; }
    size_t remaining() const { return mSize - mPos; }

    quint8 byte() { return atEnd() ? 0 : mData[mPos++]; }
    quint16 word()
    {
        const quint16 high = byte();
        return quint16(high << 8 | byte());
    }
    QByteArray bytes(size_t count)
    {
        if (count > remaining())
            count = remaining();
        const QByteArray taken(reinterpret_cast<const char *>(mData + mPos), int(count));
        mPos += count;
        return taken;
    }
    // A length byte (0 to 255, scaled to at most max) and then that many bytes.
    QByteArray chunk(size_t max = 255) { return bytes(byte() * max / 255); }
    QByteArray rest() { return bytes(remaining()); }

private:
    const uint8_t *mData;
    size_t mSize;
    size_t mPos = 0;
};

inline int &fuzzMessageBoxCount()
{
    static int count = 0;
    return count;
}

// The offscreen application, made on the first call. Icons and fonts are found beside
// the executable as for the program.
inline QApplication *fuzzApplication()
{
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        auto *made = new QApplication(argc, argv);
        CMessageBoxDialog::setHook([](const QString &, const QString &, const QString &, bool) {
            ++fuzzMessageBoxCount();
            return 0;
        });
        return made;
    }();
    return app;
}

// Deletes what was handed to deleteLater() in this iteration; the targets run no event
// loop between inputs, and what is left would pile up.
inline void fuzzDeletePending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#endif // FUZZ_SUPPORT_H
