#ifndef PTYLINE_H
#define PTYLINE_H

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// One pseudo-terminal as a serial line. The program under test opens the near end
// (the slave) by its path like any serial port; the fixture on the far end works on
// the master, which sees the line settings that the near end has set.
class PtyLine
{
public:
    PtyLine();
    ~PtyLine();
    PtyLine(const PtyLine &) = delete;
    PtyLine &operator=(const PtyLine &) = delete;

    bool isValid() const { return mMaster >= 0; }
    int masterFd() const { return mMaster; }
    QString path() const { return mPath; }

    // The near end's line settings as they stand now.
    int baudRate() const;      // 0 for a rate outside the usual list
    int bitsPerChar() const;   // start, data, parity and stop bits
    bool parityEnabled() const; // a Linux pty always clears it, whatever is asked
    int stopBits() const;
    int dataBits() const;

    // The far end goes away: the near end gets a hang-up and the path disappears.
    void hangUp();

private:
    int mMaster = -1;
    int mSlave = -1; // held so the master never reads a hang-up while the near end is shut
    QString mPath;
};

// Two ptys joined by socat, under two names in a temporary folder: for peers that
// must open their end by path themselves (libmodbus). socat carries the bytes without
// pacing them, so the line settings of either end do not matter.
class SocatPtyPair
{
public:
    SocatPtyPair();
    ~SocatPtyPair();
    SocatPtyPair(const SocatPtyPair &) = delete;
    SocatPtyPair &operator=(const SocatPtyPair &) = delete;

    bool isValid() const { return mValid; }
    QString pathA() const { return mDir.filePath(QStringLiteral("a")); }
    QString pathB() const { return mDir.filePath(QStringLiteral("b")); }

private:
    QTemporaryDir mDir;
    QProcess mSocat;
    bool mValid = false;
};

// How many descriptors this process holds open on the serial device at path.
int deviceHandleCount(const QString &path);

#endif // PTYLINE_H
