#include "keyer/emulated_keyer.h"

#include "keyer/morse_table.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace
{
using Clock = std::chrono::steady_clock;
using StatusReport = std::array<unsigned char, 9>;

// The keyer's own buffer; the library never lets it fill, the limit only keeps memory bounded.
constexpr size_t kCodeCapacity = 4096;
constexpr int kMaxQueueValue = 14;
constexpr unsigned short kOtherVendorId = 0x046D;

struct KeyerState
{
    bool bPlugged = true;
    int nOpenStreams = 0;
    int nReadersWaiting = 0;
    std::deque<unsigned char> codes; // front = the character being keyed, while bKeying
    bool bKeying = false;
    int64_t nCharStartUs = 0;
    int64_t nCharEndUs = 0;
    unsigned char bySpeed = 30; // 20 WPM until told otherwise
    unsigned char byDot = 2;
    unsigned char byDash = 6;
    bool bPaddle = false;
    unsigned char bySeq = 0;
    unsigned char byDecoded = 0;
    int nReportedQueue = 0;
    int64_t nLastReportUs = 0;
    StatusReport last{};
    std::deque<StatusReport> reports;
    int nReportsTaken = 0;
    std::vector<KeyedCharacter> keyed;
    std::vector<CommandReport> commands;
};
} // namespace

struct EmulatedKeyer::Core
{
    Options options;
    mutable std::mutex lock;
    std::condition_variable changed;
    Clock::time_point start = Clock::now();
    int64_t nVirtualUs = 0;
    std::vector<KeyerState> keyers;
    std::function<void(int, const KeyedCharacter&)> onKeyed;

    int64_t Now() const
    {
        if (options.bVirtualClock)
            return nVirtualUs;
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    }

    int QueueValue(const KeyerState& k) const
    {
        if (k.bPaddle)
            return 15;
        return k.codes.size() > kMaxQueueValue ? kMaxQueueValue : static_cast<int>(k.codes.size());
    }

    void PushReport(KeyerState& k)
    {
        StatusReport r{};
        r[5] = k.bySeq;
        r[6] = k.byDecoded;
        r[8] = static_cast<unsigned char>(QueueValue(k) << 4);
        k.nReportedQueue = QueueValue(k);
        k.last = r;
        k.reports.push_back(r);
        k.nLastReportUs = Now();
        changed.notify_all();
    }

    // Real time only: when, if nothing changes, the keyer repeats its status next; -1 for never.
    int64_t NextRepeatUs(const KeyerState& k) const
    {
        if (options.bVirtualClock || options.nStatusRepeatMs <= 0)
            return -1;
        return k.nLastReportUs + static_cast<int64_t>(options.nStatusRepeatMs) * 1000;
    }

    void RepeatIfDue(KeyerState& k, int64_t now)
    {
        const int64_t due = NextRepeatUs(k);
        if (due < 0 || now < due || !k.reports.empty())
            return;
        k.reports.push_back(k.last);
        k.nLastReportUs = now;
    }

    void ReportIfChanged(KeyerState& k)
    {
        if (QueueValue(k) != k.nReportedQueue)
            PushReport(k);
    }

    int64_t DurationUs(const KeyerState& k, unsigned char byCode) const
    {
        return static_cast<int64_t>(CodeHalfUnits(byCode, k.byDot, k.byDash)) * k.bySpeed * 1000;
    }

    void StartIfIdle(KeyerState& k, int64_t now)
    {
        if (k.bKeying || k.codes.empty() || k.bPaddle)
            return;
        k.bKeying = true;
        k.nCharStartUs = now;
        k.nCharEndUs = now + DurationUs(k, k.codes.front());
    }

    void Record(int nKeyer, KeyerState& k, int64_t nEndUs, bool bCut)
    {
        KeyedCharacter c;
        c.nStartUs = k.nCharStartUs;
        c.nEndUs = nEndUs;
        c.byCode = k.codes.front();
        c.bySpeed = k.bySpeed;
        c.bCut = bCut;
        k.keyed.push_back(c);
        if (onKeyed)
            onKeyed(nKeyer, c);
    }

    // Runs the keying up to now: characters whose time is over end, the next one starts right
    // at the end of the one before, so a queue that never runs dry keys without a pause.
    void Step(int nKeyer, int64_t now)
    {
        KeyerState& k = keyers[nKeyer];
        while (k.bKeying && k.nCharEndUs <= now)
        {
            Record(nKeyer, k, k.nCharEndUs, false);
            k.codes.pop_front();
            k.bKeying = false;
            const int64_t nNextStart = k.nCharEndUs;
            StartIfIdle(k, nNextStart);
            ReportIfChanged(k);
        }
    }

    void StepAll(int64_t now)
    {
        for (size_t i = 0; i < keyers.size(); ++i)
            Step(static_cast<int>(i), now);
    }

    void Cancel(int nKeyer, int64_t now)
    {
        KeyerState& k = keyers[nKeyer];
        if (k.bKeying)
            Record(nKeyer, k, now, true);
        k.bKeying = false;
        k.codes.clear();
        k.bPaddle = false;
        ReportIfChanged(k);
    }

    bool Command(int nKeyer, const unsigned char* data, size_t length)
    {
        KeyerState& k = keyers[nKeyer];
        if (!k.bPlugged)
            return false;
        CommandReport report{};
        for (size_t i = 0; i < report.size() && i < length; ++i)
            report[i] = data[i];
        k.commands.push_back(report);
        const int64_t now = Now();
        Step(nKeyer, now);
        switch (report[1])
        {
        case CMD_CODE:
            if (k.codes.size() < kCodeCapacity)
                k.codes.push_back(report[2]);
            StartIfIdle(k, now);
            ReportIfChanged(k);
            break;
        case CMD_CANCEL:
            Cancel(nKeyer, now);
            break;
        case CMD_PARAMS:
            if (report[2] != 0)
                k.bySpeed = report[2];
            k.byDot = report[3];
            k.byDash = report[4];
            break;
        case CMD_SPEED:
            if (report[2] != 0)
                k.bySpeed = report[2];
            break;
        default:
            break;
        }
        return true;
    }

    // The earliest end of a character being keyed, or -1.
    int64_t NextEvent() const
    {
        int64_t next = -1;
        for (const KeyerState& k : keyers)
        {
            if (k.bPlugged && k.bKeying && (next < 0 || k.nCharEndUs < next))
                next = k.nCharEndUs;
        }
        return next;
    }

    bool ReaderIdle() const
    {
        for (const KeyerState& k : keyers)
        {
            if (!k.bPlugged || k.nOpenStreams == 0)
                continue;
            if (!k.reports.empty() || k.nReadersWaiting == 0)
                return false;
        }
        return true;
    }
};

namespace
{
class EmulatedStream : public HidStream
{
public:
    EmulatedStream(std::shared_ptr<EmulatedKeyer::Core> core, int nKeyer)
        : m_core(std::move(core)), m_nKeyer(nKeyer)
    {
    }

    ~EmulatedStream() override
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        KeyerState& k = m_core->keyers[m_nKeyer];
        // Reports nobody took die with the last handle, as a device's input buffer does.
        if (--k.nOpenStreams == 0)
            k.reports.clear();
        m_core->changed.notify_all();
    }

    int InputReportLength() const override { return m_core->options.nInputLength; }
    int OutputReportLength() const override { return m_core->options.nOutputLength; }

    std::u16string ProductString() override
    {
        const int v = m_core->options.nVersion;
        std::string s = "MORVIK Keyer";
        if (v != 0 && v != 10)
            s += " " + std::to_string(v / 10 % 10) + "." + std::to_string(v % 10);
        return std::u16string(s.begin(), s.end());
    }

    std::u16string ManufacturerString() override
    {
        const std::string s = m_core->options.nVersion == 10 ? "JE Emulated" : "Emulated";
        return std::u16string(s.begin(), s.end());
    }

    bool Write(const unsigned char* data, size_t length) override
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        return m_core->Command(m_nKeyer, data, length);
    }

    bool Read(unsigned char* data, size_t length) override
    {
        std::unique_lock<std::mutex> lock(m_core->lock);
        KeyerState& k = m_core->keyers[m_nKeyer];
        for (;;)
        {
            if (m_bCancelled.load() || !k.bPlugged)
                return false;
            if (!m_core->options.bVirtualClock)
            {
                m_core->Step(m_nKeyer, m_core->Now());
                m_core->RepeatIfDue(k, m_core->Now());
            }
            if (!k.reports.empty())
            {
                const StatusReport r = k.reports.front();
                k.reports.pop_front();
                ++k.nReportsTaken;
                std::memset(data, 0, length);
                std::memcpy(data, r.data(), length < r.size() ? length : r.size());
                return true;
            }
            ++k.nReadersWaiting;
            m_core->changed.notify_all();
            // Wake for the end of the character being keyed or the next repeat, whichever is first.
            int64_t wake = m_core->NextRepeatUs(k);
            if (!m_core->options.bVirtualClock && k.bKeying && (wake < 0 || k.nCharEndUs < wake))
                wake = k.nCharEndUs;
            if (wake >= 0)
                m_core->changed.wait_until(lock, m_core->start + std::chrono::microseconds(wake));
            else
                m_core->changed.wait(lock);
            --k.nReadersWaiting;
        }
    }

    void CancelRead() override
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        m_bCancelled.store(true);
        m_core->changed.notify_all();
    }

private:
    std::shared_ptr<EmulatedKeyer::Core> m_core;
    int m_nKeyer;
    std::atomic<bool> m_bCancelled{false};
};
} // namespace

EmulatedKeyer::EmulatedKeyer() : EmulatedKeyer(Options()) {}

EmulatedKeyer::EmulatedKeyer(const Options& options) : m_core(std::make_shared<Core>())
{
    m_core->options = options;
    m_core->keyers.resize(options.nKeyers > 0 ? options.nKeyers : 0);
}

EmulatedKeyer::~EmulatedKeyer()
{
    // Streams still open keep the core; they see the keyers pulled out.
    std::lock_guard<std::mutex> guard(m_core->lock);
    for (KeyerState& k : m_core->keyers)
        k.bPlugged = false;
    m_core->onKeyed = nullptr;
    m_core->changed.notify_all();
}

std::string EmulatedKeyer::PathOf(int nKeyer)
{
    return "\\\\?\\hid#vid_0bfe&pid_0e00#emulated&" + std::to_string(nKeyer) +
           "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

int EmulatedKeyer::CodeHalfUnits(unsigned char byCode, unsigned char byDot, unsigned char byDash)
{
    const int nElements = MorseElementCount(byCode);
    if (nElements <= 0)
        return nElements == 0 ? 8 : 0; // a word space adds four units to the gap before it
    int nHalves = 4;                   // the character gap beyond the last element's space
    for (int i = 0; i < nElements; ++i)
        nHalves += ((byCode >> (7 - i)) & 1 ? byDash : byDot) + 2;
    return nHalves;
}

std::vector<HidDeviceInfo> EmulatedKeyer::ListDevices()
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    // Another HID device first, as every system has some.
    std::vector<HidDeviceInfo> list{{"\\\\?\\hid#vid_046d&pid_c31c#mouse", kOtherVendorId, 0xC31C}};
    for (size_t i = 0; i < m_core->keyers.size(); ++i)
    {
        if (m_core->keyers[i].bPlugged)
            list.push_back({PathOf(static_cast<int>(i)), 0x0BFE, 0x0E00});
    }
    return list;
}

std::shared_ptr<HidStream> EmulatedKeyer::Open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    for (size_t i = 0; i < m_core->keyers.size(); ++i)
    {
        KeyerState& k = m_core->keyers[i];
        if (k.bPlugged && PathOf(static_cast<int>(i)) == path)
        {
            ++k.nOpenStreams;
            // A keyer sends its status as soon as it is opened, so a reader never starts blind.
            m_core->PushReport(k);
            return std::make_shared<EmulatedStream>(m_core, static_cast<int>(i));
        }
    }
    return nullptr;
}

void EmulatedKeyer::Paddle(unsigned char byCode, int nKeyer)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    KeyerState& k = m_core->keyers[nKeyer];
    k.bKeying = false;
    k.codes.clear();
    k.bPaddle = true;
    ++k.bySeq;
    k.byDecoded = byCode;
    m_core->PushReport(k);
}

void EmulatedKeyer::PaddleRelease(int nKeyer)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    KeyerState& k = m_core->keyers[nKeyer];
    k.bPaddle = false;
    m_core->ReportIfChanged(k);
}

void EmulatedKeyer::Unplug(int nKeyer)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    KeyerState& k = m_core->keyers[nKeyer];
    // Without power the keyer stops at once: the character on the air is cut, the rest is lost.
    const int64_t now = m_core->Now();
    m_core->Step(nKeyer, now);
    m_core->Cancel(nKeyer, now);
    k.reports.clear();
    k.bPlugged = false;
    m_core->changed.notify_all();
}

void EmulatedKeyer::RepeatStatus(int nKeyer)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    KeyerState& k = m_core->keyers[nKeyer];
    k.reports.push_back(k.last);
    m_core->changed.notify_all();
}

void EmulatedKeyer::AdvanceTime(int64_t ms)
{
    int64_t target;
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        target = m_core->nVirtualUs + ms * 1000;
    }
    for (;;)
    {
        bool bDone = false;
        {
            std::lock_guard<std::mutex> guard(m_core->lock);
            const int64_t next = m_core->NextEvent();
            bDone = next < 0 || next > target;
            m_core->nVirtualUs = bDone ? target : next;
            m_core->StepAll(m_core->nVirtualUs);
        }
        // Let the reader take the reports of this moment, and the window answer them, before
        // time moves on: that is what real time gives the program.
        WaitForReader();
        if (bDone)
            return;
    }
}

int64_t EmulatedKeyer::NowUs() const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->Now();
}

bool EmulatedKeyer::WaitForReader(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_core->lock);
    return m_core->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return m_core->ReaderIdle(); });
}

std::vector<KeyedCharacter> EmulatedKeyer::Keyed(int nKeyer) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->keyers[nKeyer].keyed;
}

std::string EmulatedKeyer::KeyedText(int nKeyer) const
{
    std::string text;
    for (const KeyedCharacter& c : Keyed(nKeyer))
    {
        const unsigned char ch = MorseCharOf(c.byCode);
        text.push_back(ch ? static_cast<char>(ch) : '?');
    }
    return text;
}

std::vector<CommandReport> EmulatedKeyer::Commands(int nKeyer) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->keyers[nKeyer].commands;
}

int EmulatedKeyer::QueueValue(int nKeyer) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->QueueValue(m_core->keyers[nKeyer]);
}

void EmulatedKeyer::SetKeyedListener(std::function<void(int nKeyer, const KeyedCharacter&)> listener)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->onKeyed = std::move(listener);
}

int EmulatedKeyer::ReportsTaken(int nKeyer) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->keyers[nKeyer].nReportsTaken;
}
