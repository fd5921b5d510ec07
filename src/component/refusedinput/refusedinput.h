#ifndef REFUSEDINPUT_H
#define REFUSEDINPUT_H

class QLineEdit;

// A keystroke or a paste the edit's validator refuses shows: the edit's kRefusedProperty
// is set for kRefusedFlashMs, which the style sheet draws as a red frame.
inline constexpr char kRefusedProperty[] = "refused";
inline constexpr int kRefusedFlashMs = 600;
void flashOnRefusedInput(QLineEdit *edit);

#endif // REFUSEDINPUT_H
