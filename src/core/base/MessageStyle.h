#pragma once

// Message box styles as the Windows message box call takes them (icon and buttons added).
namespace MsgStyle {
inline constexpr int Plain = 0;
inline constexpr int YesNo = 4;
inline constexpr int Error = 16;
inline constexpr int Question = 32;
inline constexpr int Warning = 48;
inline constexpr int Information = 64;
inline constexpr int AskQuestion = YesNo + Question; // 36
inline constexpr int AskWarning = YesNo + Warning;   // 52
} // namespace MsgStyle

// The pressed button.
namespace MsgResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgResult
