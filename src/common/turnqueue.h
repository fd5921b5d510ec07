#ifndef TURNQUEUE_H
#define TURNQUEUE_H

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <functional>
#include <limits>

// Work that arrives in bursts on a thread with an event loop (monitor lines, announced
// devices), handed to `handle` in order. Items are handled at once while the current
// turn of the event loop has spent less than `budgetMs` on them; later ones wait for the
// next turns, each of which handles at most `budgetMs` worth. So a burst never holds the
// loop much longer than the budget, and a quiet stream is handled as it comes.
// `afterBatch`, if given, runs once after waiting items were handled together; while
// they are, handlingBatch() is true, so that what can be done once a batch is left to it.
template <typename T>
class CTurnQueue
{
public:
    CTurnQueue(int budgetMs, std::function<void(const T &)> handle, std::function<void()> afterBatch = nullptr)
        : mBudgetMs(budgetMs)
        , mHandle(std::move(handle))
        , mAfterBatch(std::move(afterBatch))
    {
        mNextTurn.setInterval(0);
        QObject::connect(&mNextTurn, &QTimer::timeout, [this] { nextTurn(); });
    }
    CTurnQueue(const CTurnQueue &) = delete;
    CTurnQueue &operator=(const CTurnQueue &) = delete;

    void add(const T &item)
    {
        if (!mWaiting.isEmpty() || (mTurnClock.isValid() && mTurnClock.elapsed() >= mBudgetMs)) {
            mWaiting.append(item);
            mNextTurn.start();
            return;
        }
        if (!mTurnClock.isValid()) {
            mTurnClock.start();
            // Fires once the event loop has its turn; the budget starts again there.
            mNextTurn.start();
        }
        mHandle(item);
    }
    // Handles the first `count` waiting items now (every one by default), for a reader
    // that must see them handled.
    void flush(int count = std::numeric_limits<int>::max())
    {
        if (mWaiting.isEmpty() || count <= 0)
            return;
        mInBatch = true;
        while (!mWaiting.isEmpty() && count-- > 0)
            mHandle(mWaiting.takeFirst());
        endBatch();
    }
    void clear() { mWaiting.clear(); }
    bool hasWaiting() const { return !mWaiting.isEmpty(); }
    // The waiting items in order, the next to be handled first: a reader looks one up
    // (or amends it) where it waits, at the same cost however many wait.
    int waitingCount() const { return mWaiting.size(); }
    const T &waiting(int i) const { return mWaiting.at(i); }
    T &waiting(int i) { return mWaiting[i]; }
    bool handlingBatch() const { return mInBatch; }

private:
    void nextTurn()
    {
        mTurnClock.start();
        if (!mWaiting.isEmpty()) {
            mInBatch = true;
            while (!mWaiting.isEmpty() && mTurnClock.elapsed() < mBudgetMs)
                mHandle(mWaiting.takeFirst());
            endBatch();
        }
        if (mWaiting.isEmpty()) {
            mNextTurn.stop();
            mTurnClock.invalidate();
        }
    }

    void endBatch()
    {
        mInBatch = false;
        if (mAfterBatch)
            mAfterBatch();
    }

    const int mBudgetMs;
    std::function<void(const T &)> mHandle;
    std::function<void()> mAfterBatch;
    bool mInBatch = false;
    QList<T> mWaiting;
    QElapsedTimer mTurnClock;
    QTimer mNextTurn;
};

#endif // TURNQUEUE_H
