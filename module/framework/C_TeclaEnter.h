#pragma once

namespace ui {
class Form;
}

// How a framework form treats Enter (the form previews every key).
enum class TRegraEnter {
    // Enter moves to the next control everywhere, grids included (list forms).
    SempreAvanca,
    // Grids select their next column (wrapping to the first); elsewhere, memos
    // included, Enter moves to the next control (TF_Single_Form, editors).
    GradeAvancaColuna,
    // As above, but memos and controls marked with ui::setEnterKeeps (the
    // sites of newer-style grids) keep Enter (TF_Single_Form5, TFilter).
    GradeColunaMemoMantem,
    // Grids select their next column; elsewhere Enter moves on, only when some
    // control has focus, and a failure while moving focus is ignored (TFilter5).
    Filter5,
};

// Handles an Enter key on the form's active control; returns true when the
// key was used (the caller then consumes it). A focused button is left to
// the form, which clicks it.
bool TrataEnter(ui::Form& form, TRegraEnter regra);
