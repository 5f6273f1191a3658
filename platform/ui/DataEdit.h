#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/MaskEdit.h"

#include <QPlainTextEdit>

namespace ui {

// Delphi's TDBEdit: shows the field (its DisplayFormat while unfocused),
// takes the field's EditMask unless one is set on the edit, limits typing to
// the field's size when MaxLength is 0, and writes the typed text into the
// field when the focus leaves (before OnExit) or UpdateRecord is called.
// Empty text stores Null; a partly filled mask is refused with the mask
// error and keeps the focus.
class DataEdit : public MaskEdit, public DataAware {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    // A mask of the edit's own; empty gives the field's EditMask back.
    void setEditMask(const QString& delphiMask);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    virtual void showField();
    virtual void storeText();

    bool m_ownMask = false;
};

// A date edit ("dd/mm/yyyy" typed into the mask "!99/99/0000;1;_"): Date()
// is 0 when empty, as RxLib's NullDate. An impossible date is refused with
// "'31/02/2024' não é uma data válida".
class DateEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    rtl::TDateTime Date() const;
    void setDate(rtl::TDateTime date);
    // Raises for a filled text that is no date.
    void validateDate() const;
};

// A date edit bound to a date field (TDBDateEdit).
class DataDateEdit : public DataEdit {
    Q_OBJECT
public:
    explicit DataDateEdit(QWidget* parent = nullptr);
    rtl::TDateTime Date() const;

protected:
    void showField() override;
    void storeText() override;
};

// Delphi's TDBMemo: the field's text, written when the focus leaves.
class DataMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DataMemo(QWidget* parent = nullptr);
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }

private:
    void showField();
    int m_maxLength = 0;
    bool m_loading = false;
};

// The date of a text typed as dd/mm/yyyy; empty text gives 0; a text that
// is no date raises "'<text>' não é uma data válida".
rtl::TDateTime dateOfText(const QString& text);

} // namespace ui
