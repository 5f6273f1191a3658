#pragma once

class QWidget;

// Screen-state routines of the global routines unit. Controls are matched by
// their kind as the original classes were: plain and data edits, memos,
// date edits, combo and lookup boxes, buttons, check boxes, radio groups and
// grids; containers (panels, group boxes, tab sheets) are walked.

// Edits and data edits become read-only (not Habilita); every other edit,
// button, check box, radio group, combo box and grid is enabled or disabled.
void HabilitaControles(QWidget* Container, bool Habilita);

// Edit mode (Modo = 1) or read-only (any other value) for the container's
// editors (AjustaCampoEdicao); buttons, check boxes and radio groups are
// enabled only in edit mode.
void HabilitaEdicao(QWidget* Container, int Modo);

// One control editable (white, tab stop) or read-only (menu colour, no tab
// stop; a memo keeps its tab stop). Only the exact edit, memo, date and
// lookup classes are changed; other controls are left alone.
void AjustaCampoEdicao(QWidget* Controle, int Habilita);
void HabilitaCampo(QWidget* Controle, bool Habilita);

// Lays out the bar's visible controls from the left by ascending Tag (the
// integer property "Tag"); controls with a Tag outside 0..count-1, or a
// second control with the same Tag, are not moved. Hidden ones take no space.
// On a QToolBar the entries are its actions (the Tag of the action's widget,
// else of the action): the placed ones go first, the others follow.
void OrdenaBotoesBarra(QWidget* Barra);

// Brings the control into view across nested tab sheets and focuses it.
void FocaCampo(QWidget* Controle);
