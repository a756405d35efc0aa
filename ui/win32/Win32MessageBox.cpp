#include "ui/win32/Win32MessageBox.h"

#include "platform/win32/Win32Api.h"

#include "ui/win32/Win32UiText.h"

namespace veskaro::ui::win32 {

void showMessageBox(std::string_view textCp936, std::string_view titleCp936) {
    std::wstring text = wideFromCp936(textCp936);
    std::wstring title = wideFromCp936(titleCp936);
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL);
}

bool askYesNo(std::string_view textCp936, std::string_view titleCp936) {
    std::wstring text = wideFromCp936(textCp936);
    std::wstring title = wideFromCp936(titleCp936);
    return MessageBoxW(nullptr, text.c_str(), title.c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | MB_TASKMODAL) == IDYES;
}

}  // namespace veskaro::ui::win32
