#include "keyer/keyer_platform_std.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
// The thread's end is kept in a block of its own, so a thread given up on (detached) never
// touches freed memory when it finally ends.
struct ThreadEnd
{
    std::mutex lock;
    std::condition_variable ended;
    bool bEnded = false;
};

class StdReaderThread : public ReaderThread
{
public:
    StdReaderThread(void (*fn)(void*), void* arg) : m_end(std::make_shared<ThreadEnd>())
    {
        std::shared_ptr<ThreadEnd> end = m_end;
        m_thread = std::thread(
            [end, fn, arg]
            {
                fn(arg);
                std::lock_guard<std::mutex> guard(end->lock);
                end->bEnded = true;
                end->ended.notify_all();
            });
    }

    ~StdReaderThread() override
    {
        if (WaitEnded(0))
            m_thread.join();
        else
            m_thread.detach();
    }

    bool WaitEnded(int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_end->lock);
        return m_end->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [this] { return m_end->bEnded; });
    }

private:
    std::shared_ptr<ThreadEnd> m_end;
    std::thread m_thread;
};
} // namespace

std::unique_ptr<ReaderThread> StdKeyerPlatform::StartThread(void (*fn)(void*), void* arg)
{
    if (m_bFailThreads)
        return nullptr;
    return std::unique_ptr<ReaderThread>(new StdReaderThread(fn, arg));
}

bool StdKeyerPlatform::Notify(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam)
{
    return m_notify && m_notify(hWnd, uMsg, wParam, lParam);
}

void StdKeyerPlatform::Post(MorvikWindow hWnd, unsigned uMsg, uintptr_t wParam, intptr_t lParam)
{
    if (m_post)
        m_post(hWnd, uMsg, wParam, lParam);
    else if (m_notify)
        m_notify(hWnd, uMsg, wParam, lParam);
}

void StdKeyerPlatform::ShowError(const char* text, const char* caption)
{
    if (m_showError)
        m_showError(text, caption);
}

void StdKeyerPlatform::Sleep(int ms)
{
    if (m_sleep)
        m_sleep(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
