// "その他": settings read from and written to the file directly, the window's topmost state, the Fn
// count and the hook controller's options.
#include "app/frame_options.h"
#include "app/win/options/options_pages.h"
#include "app/win/options/options_resource.h"
#include "settings/settings_store.h"

CMyPropertyPage3::CMyPropertyPage3(OptionsHost& host) : COptionsPage(host, IDD_OPTIONS_OTHER) {}

void CMyPropertyPage3::OnInitDialog()
{
    // These come from the file, not from the members: the file is what the page changes.
    const OtherPageSettings file = ReadOtherPageSettings(m_host.Settings());
    const FrameState& s = m_host.State();
    SetCheck(IDC_OPT3_CLOSE_ANYWAY, file.nCloseAnyway != 0);
    SetCheck(IDC_OPT3_SPY_HL_KEY, file.nSpyHlKey != 0);
    SetCheck(IDC_OPT3_CW_ALWAYS, file.nCwAlways != 0);
    SetCheck(IDC_OPT3_HOOK_ANYWAY, s.m_bHookAnyway != 0);
    SetCheck(IDC_OPT3_TOPMOST, m_host.IsTopmost());
    SetCheck(IDC_OPT3_FN8, s.m_bFn12 == 0);
    SetCheck(IDC_OPT3_FN12, s.m_bFn12 != 0);
    SetCheck(IDC_OPT3_ZLOG_KEY, s.m_bZLogKey != 0);
    SetText(IDC_OPT3_END_GM, FormatIntField(file.nEndGM));
    SetText(IDC_OPT3_END_GA, FormatIntField(file.nEndGA));
    SetText(IDC_OPT3_END_GE, FormatIntField(file.nEndGE));
    SetCheck(IDC_OPT3_LOG_TIME, file.nLogTime != 0);
    // Checks the hours as the page opens: an hour outside its range in the file is reported now.
    OnSpyHlKey();
}

bool CMyPropertyPage3::TakeOver()
{
    return TakeUnsigned(IDC_OPT3_END_GM, kEndGMFieldMin, kEndGMFieldMax, m_nEndGM) &&
           TakeUnsigned(IDC_OPT3_END_GA, kEndGAFieldMin, kEndGAFieldMax, m_nEndGA) &&
           TakeUnsigned(IDC_OPT3_END_GE, kEndGEFieldMin, kEndGEFieldMax, m_nEndGE);
}

void CMyPropertyPage3::OnApply()
{
    FrameState& s = m_host.State();
    m_host.SetTopmost(IsChecked(IDC_OPT3_TOPMOST));
    m_host.SetFn12(IsChecked(IDC_OPT3_FN12) ? 1 : 0);

    OtherPageSettings file;
    file.nSpyHlKey = IsChecked(IDC_OPT3_SPY_HL_KEY) ? 1 : 0;
    s.m_bSpyHlKey = file.nSpyHlKey;
    // With key following off the frame gives the hook action 2 whatever this says.
    s.m_bZLogKey = IsChecked(IDC_OPT3_ZLOG_KEY) ? 1 : 0;
    m_host.UpdateHookAction(s.m_bZLogKey);
    file.nCloseAnyway = IsChecked(IDC_OPT3_CLOSE_ANYWAY) ? 1 : 0;
    file.nCwAlways = IsChecked(IDC_OPT3_CW_ALWAYS) ? 1 : 0;
    SetCwAlways(s, file.nCwAlways);
    m_host.ApplyHookAnyway(IsChecked(IDC_OPT3_HOOK_ANYWAY) ? 1 : 0);
    file.nEndGM = static_cast<int>(m_nEndGM);
    file.nEndGA = static_cast<int>(m_nEndGA);
    file.nEndGE = static_cast<int>(m_nEndGE);
    SetGreetingHours(s, file.nEndGM, file.nEndGA, file.nEndGE);
    file.nLogTime = IsChecked(IDC_OPT3_LOG_TIME) ? 1 : 0;
    s.m_bLogTime = file.nLogTime;
    // The page's seven keys in one replace of the file, in the page's order; nothing above reads them.
    WriteOtherPageSettings(m_host.Settings(), file);
}

void CMyPropertyPage3::OnCommand(int nId, int nCode)
{
    if (nId == IDC_OPT3_SPY_HL_KEY && nCode == BN_CLICKED)
        OnSpyHlKey();
}

void CMyPropertyPage3::OnSpyHlKey()
{
    TakeOver();
    const BOOL bOn = IsChecked(IDC_OPT3_SPY_HL_KEY) ? TRUE : FALSE;
    for (int nId : {IDC_OPT3_ZLOG_KEY, IDC_OPT3_CW_ALWAYS, IDC_OPT3_HOOK_ANYWAY})
        EnableWindow(Control(nId), bOn);
}
