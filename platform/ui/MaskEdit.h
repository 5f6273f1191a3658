#pragma once

#include "platform/ui/EditMask.h"

#include <QLineEdit>

namespace ui {

enum class CharCase { ecNormal, ecUpperCase, ecLowerCase };

// An edit with Delphi's EditMask, CharCase and MaxLength (0: no limit).
// Text() is the value as Delphi's Text gives it (literals kept or dropped
// as the mask says); setTextValue() shows a value in the mask.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    QString EditMask() const { return m_mask.text(); }
    void setEditMask(const QString& delphiMask);
    const ui::EditMask& mask() const { return m_mask; }
    bool isMasked() const { return !m_mask.isEmpty(); }

    ui::CharCase CharCase() const { return m_charCase; }
    void setCharCase(ui::CharCase charCase);
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    QString Text() const;
    void setTextValue(const QString& value);

    // The mask's required positions are all filled, or nothing was typed.
    bool maskValid() const;
    // Raises the Delphi mask error when maskValid() is false.
    void validateEdit() const;

private:
    ui::EditMask m_mask;
    // The value last given to setTextValue and the text it showed.
    QString m_valorCarregado;
    QString m_textoCarregado;
    bool m_carregado = false;
    ui::CharCase m_charCase = ui::CharCase::ecNormal;
    int m_maxLength = 0;
};

// The message of a masked edit left partly filled.
QString maskErrorText();

} // namespace ui
