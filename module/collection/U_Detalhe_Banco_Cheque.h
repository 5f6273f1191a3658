#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QWidget;

namespace db {
class DataSource;
}

namespace ui {
class DataEdit;
class DataLookupCombo;
} // namespace ui

// The print position of one item of a bank's cheque: its line and column
// ("Linha", "Coluna") on the bank row the dialog is bound to. Closing takes
// the focus off the edits first, so the last typed value reaches the row.
class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque(QWidget* AOwner, db::DataSource& Banco, const QString& Nome,
                            const QString& Caption, const QString& CampoLinha, const QString& CampoColuna);

    ui::DataEdit* SpinEdit1 = nullptr; // Linha
    ui::DataEdit* SpinEdit2 = nullptr; // Coluna

    virtual void FormShow(QObject* Sender);
    void B_SairClick(QObject* Sender) override;

protected:
    QWidget* m_campos = nullptr;
    bool m_focaLinha = true;
};

class TF_Detalhe_Banco_Cheque_Valores : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Valores(QWidget* AOwner, db::DataSource& Banco);
};

class TF_Detalhe_Banco_Cheque_Extenso : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Extenso(QWidget* AOwner, db::DataSource& Banco);
};

class TF_Detalhe_Banco_Cheque_Extenso2 : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Extenso2(QWidget* AOwner, db::DataSource& Banco);
};

class TF_Detalhe_Banco_Cheque_Nominal : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Nominal(QWidget* AOwner, db::DataSource& Banco);
};

class TF_Detalhe_Banco_Cheque_Data : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Data(QWidget* AOwner, db::DataSource& Banco);
};

// The year also takes its number of digits, from a list of the two kinds.
class TF_Detalhe_Banco_Cheque_Ano : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Ano(QWidget* AOwner, db::DataSource& Banco);
    ~TF_Detalhe_Banco_Cheque_Ano() override;

    db::Query Q_Casas;
    db::DataSource DS_Casas;
    ui::DataLookupCombo* DBLookupComboBox1 = nullptr; // ANO_QUANTIDADE_CASAS

    void FormShow(QObject* Sender) override;
};

// The due date also takes the text printed before it.
class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Detalhe_Banco_Cheque {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Vencimento(QWidget* AOwner, db::DataSource& Banco);

    ui::DataEdit* DBEdit1 = nullptr; // DESCRICAO_VENCIMENTO
};

extern TF_Detalhe_Banco_Cheque_Valores* F_Detalhe_Banco_Cheque_Valores;
extern TF_Detalhe_Banco_Cheque_Extenso* F_Detalhe_Banco_Cheque_Extenso;
extern TF_Detalhe_Banco_Cheque_Extenso2* F_Detalhe_Banco_Cheque_Extenso2;
extern TF_Detalhe_Banco_Cheque_Nominal* F_Detalhe_Banco_Cheque_Nominal;
extern TF_Detalhe_Banco_Cheque_Data* F_Detalhe_Banco_Cheque_Data;
extern TF_Detalhe_Banco_Cheque_Ano* F_Detalhe_Banco_Cheque_Ano;
extern TF_Detalhe_Banco_Cheque_Vencimento* F_Detalhe_Banco_Cheque_Vencimento;

// The cheque items in the order of the bank detail's buttons.
enum class TItemCheque { Valor, Extenso, Extenso2, Nominal, Data, Ano, Vencimento };

// Creates the item's dialog owned by Owner into its global reference, shows
// it modally and releases it, also when showing fails.
void AbreDetalheBancoCheque(TItemCheque Item, QWidget& Owner, db::DataSource& Banco);
