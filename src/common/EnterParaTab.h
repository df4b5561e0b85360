#pragma once

class QWidget;

// The convention of the data windows: Enter moves to the next field, as a Tab would. In a
// multi-line text box the Enter types a line break instead; on a button it presses the button.
// Installing it on a window covers every field of the window, present and future.
void InstalarEnterParaTab(QWidget* janela);
