#pragma once

#include "platform/ui/DataAware.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace ui {

// Delphi's TDBCheckBox: checked when the field holds one of ValueChecked's
// values (';'-separated, compared without case; a Boolean field is read as
// such). A change is written into the field at once, before the control's
// OnClick runs: the first value of ValueChecked or ValueUnchecked, or the
// Boolean. Null and unknown values show unchecked.
class DataCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DataCheckBox(QWidget* parent = nullptr);

    QString ValueChecked() const { return m_checked; }
    void setValueChecked(const QString& values);
    QString ValueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString& values);

private:
    void showField();
    void toggledByUser(bool on);
    void storeState();

    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_loading = false;
};

// Delphi's TDBComboBox: the field holds the chosen item's text. A list
// choice is written at once; text typed into an editable one (csDropDown)
// when the focus leaves. A value not in the list shows no item (or the text
// itself when editable).
class DataComboBox : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DataComboBox(QWidget* parent = nullptr);

    QStringList Items() const;
    void setItems(const QStringList& items);

private:
    void showField();
    bool m_loading = false;
};

// Delphi's TDBRadioGroup: one radio button per item; the field holds the
// item's value (Values[i] when given and not empty, else the item's
// caption). A click is written at once; OnClick and OnChange of the group
// fire whenever ItemIndex changes (also when the record moves).
class DataRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT
public:
    explicit DataRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    void setItems(const QStringList& items);
    QStringList Values() const { return m_values; }
    void setValues(const QStringList& values);
    int Columns() const { return m_columns; }
    void setColumns(int columns);

    int ItemIndex() const { return m_index; }
    void setItemIndex(int index);
    // The value of an item (Values[i] or the caption).
    QString itemValue(int index) const;
    QRadioButton* button(int index) const;

private:
    void rebuild();
    void showField();
    void select(int index);
    void clicked(int index);

    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    int m_index = -1;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    bool m_loading = false;
};

} // namespace ui
