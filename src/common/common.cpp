#include "common.h"

#include <QObject>
#include <QThread>

QString byteArrayToHexString(QByteArray data)
{
    QString text = QString::fromLatin1(data.toHex()).toUpper();
    for (int i = 1; i < data.size(); ++i)
        text.insert(3 * i - 1, QLatin1Char(' '));
    return text;
}

void startWorkerThread(QObject *worker)
{
    QThread *thread = new QThread;
    worker->moveToThread(thread);
    QObject::connect(thread, SIGNAL(started()), worker, SLOT(start()));
    // Deferred deletes posted from finished() are still run inside the thread.
    QObject::connect(thread, SIGNAL(finished()), worker, SLOT(deleteLater()));
    thread->start();
}

void finishWorkerThread(QObject *worker)
{
    if (!worker)
        return;
    QThread *thread = worker->thread();
    if (!thread || thread == QThread::currentThread())
        return;
    thread->quit();
    thread->wait();
    delete thread;
}
