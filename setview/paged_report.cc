// SPDX-License-Identifier: ISC
#include "paged_report.h"

#include "codepage_text.h"
#include "dosenv_shown_name.h"
#include "paged_printf.h"
#include "settings_report.h"

namespace {

constexpr std::int16_t FALLBACK_CODE_PAGE = 437; // of the texts when no fixed part was read

void ExtractPathFailed(const char *programPath, std::int16_t) {
    // The one message that does not begin with a newline.
    PagedPrintf("Error in: ExtractPath( %s )", dosenv_shown_name(programPath, stdout));
}

void OpenFailed(IniCall, std::int16_t result) {
    PagedPrintf("\nOpenIniFile() / OpenOneIniFile() -> %d.", result);
}

void ReadFailed(IniCall call, std::int16_t, std::int16_t result) {
    switch (call) {
    case IniCall::ReadIniFileFixedLen:
        PagedPrintf("\nReadIniFileFixedLen() -> %d.", result);
        break;
    case IniCall::ReadIniFont:
        PagedPrintf("\nReadIniFont() -> %d.", result);
        break;
    // These two end without a full stop, as they always did.
    case IniCall::ReadIniDevice:
        PagedPrintf("\nReadIniDevice() -> %d", result);
        break;
    case IniCall::ReadIniOtherApp:
        PagedPrintf("\nReadIniOtherApp() -> %d", result);
        break;
    case IniCall::ExtractPath:
    case IniCall::OpenIniFile:
    case IniCall::OpenOneIniFile:
    case IniCall::CloseIniFile:
        break;
    }
}

void FixedPart(const IniFixedPart &fixed, bool read) {
    // The records that follow are in the fixed part's code page too.
    UseTextCodePage(read ? fixed.CodePage : FALLBACK_CODE_PAGE, OutputTextMode());
    ShowIniFixedPart(fixed);
}

void UserInfo(const UserInfoRecord &user, bool) {
    ShowIniUserInfo(user);
}

// The report marks no list; a record that could not be read has shown its
// failure in its place.
void List(RecordList) {}

void Font(const BitFontRecord *font, std::int16_t index) {
    if (font != nullptr)
        ShowIniFont(*font, static_cast<std::int16_t>(index + 1));
}

void Device(const OutputDevRecord *device, std::int16_t index) {
    if (device != nullptr)
        ShowIniDevice(*device, static_cast<std::int16_t>(index + 1));
}

void OtherApp(const OtherAppRecord *app, std::int16_t index) {
    if (app != nullptr)
        ShowIniOtherApp(*app, static_cast<std::int16_t>(index + 1));
}

void Closed(std::int16_t result) {
    PagedPrintf("\nCloseIniFile() -> %d.", result);
}

} // namespace

// WalkWriter's members in their order.
const WalkWriter PAGED_REPORT = {ExtractPathFailed, OpenFailed, ReadFailed, FixedPart,
                                 UserInfo,          List,       Font,       Device,
                                 OtherApp,          List,       Closed};
