// The three pages of the options sheet on the platform's PropertySheet. Each page is a dialog of its
// own that the sheet creates when its tab is first shown; what the pages decide lives in
// app/options_rules.h and app/frame_options.h, the pages only move values between those rules, their
// controls and the frame.
#pragma once

#include "app/options_rules.h"
#include "app/win/options/options_host.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <optional>
#include <string>

// One page: the dialog procedure routes the sheet's notifications to the handlers below.
class COptionsPage
{
public:
    COptionsPage(OptionsHost& host, int nTemplate) : m_host(host), m_nTemplate(nTemplate) {}
    virtual ~COptionsPage() = default;
    COptionsPage(const COptionsPage&) = delete;
    COptionsPage& operator=(const COptionsPage&) = delete;

    // The page as the sheet takes it: its template, with the tab text from the template's caption.
    PROPSHEETPAGEW Describe();

protected:
    // Called when the page is first shown: fill the controls.
    virtual void OnInitDialog() = 0;
    // Called when the operator leaves the page, and on OK or Apply: take the fields over and check them.
    // False (after the message and with the focus on the field) keeps the page in front.
    virtual bool TakeOver() = 0;
    // Called on OK or Apply after TakeOver passed: hand the values back to the frame.
    virtual void OnApply() = 0;
    // Called for a command from one of the page's controls.
    virtual void OnCommand(int nId, int nCode)
    {
        (void)nId;
        (void)nCode;
    }

    HWND Control(int nId) const { return GetDlgItem(m_hWnd, nId); }
    std::string GetText(int nId) const;
    void SetText(int nId, const std::string& text);
    bool IsChecked(int nId) const;
    void SetCheck(int nId, bool bChecked);
    // The field exchange: each takes one field over; on failure it shows the message, gives the field
    // the focus and returns false, leaving the value as it was.
    bool TakeUnsigned(int nId, unsigned nMin, unsigned nMax, unsigned& nValue);
    bool TakeReal(int nId, double dMin, double dMax, double& dValue);
    bool TakeText(int nId, std::size_t nMaxBytes, std::string& text);

    OptionsHost& m_host;
    HWND m_hWnd = nullptr;

private:
    INT_PTR DlgProc(UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR OnNotify(const NMHDR& hdr);
    bool Fail(int nId, const std::string& message);
    static INT_PTR CALLBACK StaticDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    int m_nTemplate;
    bool m_bFieldFocused = false; // a failed field took the focus
};

// "CWメッセージメモリ": memories of both banks, own call, number, digit substitutes, CQ interval.
class CMyPropertyPage1 : public COptionsPage
{
public:
    explicit CMyPropertyPage1(OptionsHost& host);

protected:
    void OnInitDialog() override;
    bool TakeOver() override;
    void OnApply() override;
    void OnCommand(int nId, int nCode) override;

private:
    MemoryBank ReadEdits() const;
    void WriteEdits(const MemoryBank& texts);
    void ShowBankRadios();

    std::optional<MemoryPageCopy> m_copy;
    std::string m_strMyCall, m_strNumber, m_strSubst0, m_strSubst1, m_strSubst9;
    double m_dCqInterval = 0.0;
};

// "キーヤ設定": speed, paddle, weights, PTT, side tone and its pitch.
class CMyPropertyPage2 : public COptionsPage
{
public:
    explicit CMyPropertyPage2(OptionsHost& host);

protected:
    void OnInitDialog() override;
    bool TakeOver() override;
    void OnApply() override;
    void OnCommand(int nId, int nCode) override;

private:
    unsigned m_nWpm = 0, m_nPttDelayP = 0, m_nPttDelayA = 0;
    double m_dWeightDot = 0.0, m_dWeightDash = 0.0;
};

// "その他": log time, topmost, Fn count, key following and its options, closing, greeting hours.
class CMyPropertyPage3 : public COptionsPage
{
public:
    explicit CMyPropertyPage3(OptionsHost& host);

protected:
    void OnInitDialog() override;
    bool TakeOver() override;
    void OnApply() override;
    void OnCommand(int nId, int nCode) override;

private:
    // Called on every click of 1058 and at the end of the page's start-up.
    void OnSpyHlKey();

    unsigned m_nEndGM = 0, m_nEndGA = 0, m_nEndGE = 0;
};
