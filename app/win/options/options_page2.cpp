// "キーヤ設定": speed, paddle, weights, PTT and side tone, sent to the keyer at once on OK.
#include "app/win/base/text_win32.h"
#include "app/win/options/options_pages.h"
#include "app/win/options/options_resource.h"
#include "settings/settings_store.h"

CMyPropertyPage2::CMyPropertyPage2(OptionsHost& host) : COptionsPage(host, IDD_OPTIONS_KEYER) {}

void CMyPropertyPage2::OnInitDialog()
{
    const FrameState& s = m_host.State();
    SetText(IDC_OPT2_WPM, FormatIntField(m_host.GetWpm()));
    SetCheck(IDC_OPT2_PTT, s.m_bPtt != 0);
    SetText(IDC_OPT2_PTT_BEFORE, FormatIntField(s.m_nPttDelayP));
    SetText(IDC_OPT2_PTT_AFTER, FormatIntField(s.m_nPttDelayA));
    SetCheck(IDC_OPT2_PADDLE_REVERSE, s.m_bPaddleRvs != 0);
    SetCheck(IDC_OPT2_PADDLE_DECODE, s.m_bPaddleKbd != 0);
    SetCheck(IDC_OPT2_SIDE_TONE, s.m_bSideTone != 0);

    const HWND hPitch = Control(IDC_OPT2_PITCH);
    for (const char* text : kPitchTexts)
        SendMessageW(hPitch, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromCp932(text).c_str()));
    // A level outside the list leaves it without a selection.
    SendMessageW(hPitch, CB_SETCURSEL, static_cast<WPARAM>(PitchSelection(s.m_nToneLevel)), 0);

    const Weights w = ReadWeights(m_host.Settings());
    SetText(IDC_OPT2_WEIGHT_DOT, FormatRealField(w.dDot));
    SetText(IDC_OPT2_WEIGHT_DASH, FormatRealField(w.dDash));
    SetCheck(IDC_OPT2_PTT_CQ_MACHINE, s.m_bPttCqMachine != 0);
}

bool CMyPropertyPage2::TakeOver()
{
    return TakeUnsigned(IDC_OPT2_WPM, kWpmFieldMin, kWpmFieldMax, m_nWpm) &&
           TakeReal(IDC_OPT2_WEIGHT_DOT, kWeightFieldMin, kWeightFieldMax, m_dWeightDot) &&
           TakeReal(IDC_OPT2_WEIGHT_DASH, kWeightFieldMin, kWeightFieldMax, m_dWeightDash) &&
           TakeUnsigned(IDC_OPT2_PTT_BEFORE, kPttDelayFieldMin, kPttDelayFieldMax, m_nPttDelayP) &&
           TakeUnsigned(IDC_OPT2_PTT_AFTER, kPttDelayFieldMin, kPttDelayFieldMax, m_nPttDelayA);
}

void CMyPropertyPage2::OnApply()
{
    m_host.SetWpm(static_cast<int>(m_nWpm));
    m_host.ApplyPttParams(IsChecked(IDC_OPT2_PTT) ? 1 : 0, static_cast<int>(m_nPttDelayP),
                          static_cast<int>(m_nPttDelayA));
    m_host.ApplyPaddleReverse(IsChecked(IDC_OPT2_PADDLE_REVERSE) ? 1 : 0);
    m_host.State().m_bPaddleKbd = IsChecked(IDC_OPT2_PADDLE_DECODE) ? 1 : 0;
    // No selection gives -1: the keyer's side tone goes off (level + 1 = 0).
    const int nLevel = static_cast<int>(SendMessageW(Control(IDC_OPT2_PITCH), CB_GETCURSEL, 0, 0));
    m_host.ApplySideTone(IsChecked(IDC_OPT2_SIDE_TONE) ? 1 : 0, nLevel);
    m_host.SaveSettings();
    m_host.State().m_bPttCqMachine = IsChecked(IDC_OPT2_PTT_CQ_MACHINE) ? 1 : 0;

    const Weights w = RoundWeightsForPage(Weights{m_dWeightDot, m_dWeightDash});
    m_host.ApplyWeights(w.dDot, w.dDash);
    WriteWeights(m_host.Settings(), w);
    // After Apply the page shows what the keyer and the file now hold.
    SetText(IDC_OPT2_WEIGHT_DOT, FormatRealField(w.dDot));
    SetText(IDC_OPT2_WEIGHT_DASH, FormatRealField(w.dDash));
}

void CMyPropertyPage2::OnCommand(int nId, int nCode)
{
    // The one change that enables Apply.
    if (nId == IDC_OPT2_PITCH && nCode == CBN_SELCHANGE)
        PropSheet_Changed(GetParent(m_hWnd), m_hWnd);
}
