// The seven cheque-position dialogs of the bank detail.
#include "module/collection/U_Detalhe_Banco_Cheque.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

TF_Detalhe_Banco_Cheque_Valores* F_Detalhe_Banco_Cheque_Valores = nullptr;
TF_Detalhe_Banco_Cheque_Extenso* F_Detalhe_Banco_Cheque_Extenso = nullptr;
TF_Detalhe_Banco_Cheque_Extenso2* F_Detalhe_Banco_Cheque_Extenso2 = nullptr;
TF_Detalhe_Banco_Cheque_Nominal* F_Detalhe_Banco_Cheque_Nominal = nullptr;
TF_Detalhe_Banco_Cheque_Data* F_Detalhe_Banco_Cheque_Data = nullptr;
TF_Detalhe_Banco_Cheque_Ano* F_Detalhe_Banco_Cheque_Ano = nullptr;
TF_Detalhe_Banco_Cheque_Vencimento* F_Detalhe_Banco_Cheque_Vencimento = nullptr;

namespace u_detalhe_banco_cheque {

ui::DataEdit* Posicao(QWidget* dono, const char* nome, db::DataSource& ds, const QString& campo)
{
    auto* e = new ui::DataEdit(dono);
    e->setObjectName(QString::fromUtf8(nome));
    e->setDataSource(&ds);
    e->setDataField(campo);
    e->setValidator(new QIntValidator(0, 999, e));
    return e;
}

void Linha(QWidget* dono, const QString& caption, QWidget* controle)
{
    auto* g = qobject_cast<QGridLayout*>(dono->layout());
    const int linha = g->rowCount();
    g->addWidget(new QLabel(caption, dono), linha, 0);
    g->addWidget(controle, linha, 1);
}

// The dialog in its global reference while it is shown, released after.
template <class T> void Mostra(T*& global, QWidget& owner, db::DataSource& banco)
{
    auto dialogo = std::make_unique<T>(&owner, banco);
    global = dialogo.get();
    struct Libera {
        T*& g;
        ~Libera() { g = nullptr; }
    } libera{global};
    dialogo->ShowModal();
}

} // namespace u_detalhe_banco_cheque

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(QWidget* AOwner, db::DataSource& Banco, const QString& Nome,
                                                 const QString& Caption, const QString& CampoLinha,
                                                 const QString& CampoColuna)
    : TF_Single_Form(AOwner)
{
    setObjectName(Nome);
    setWindowTitle(Caption);
    m_campos = ui::create<QWidget>(Panel_Client, u"Panel1"_s);
    new QGridLayout(m_campos);
    auto* coluna = new QVBoxLayout(Panel_Client);
    coluna->addWidget(m_campos);
    coluna->addStretch(1);
    SpinEdit1 = u_detalhe_banco_cheque::Posicao(m_campos, "SpinEdit1", Banco, CampoLinha);
    SpinEdit2 = u_detalhe_banco_cheque::Posicao(m_campos, "SpinEdit2", Banco, CampoColuna);
    u_detalhe_banco_cheque::Linha(m_campos, u"Linha"_s, SpinEdit1);
    u_detalhe_banco_cheque::Linha(m_campos, u"Coluna"_s, SpinEdit2);
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(300, 180);
}

void TF_Detalhe_Banco_Cheque::FormShow(QObject*)
{
    if (m_focaLinha && SpinEdit1->isEnabled())
        SpinEdit1->setFocus();
}

void TF_Detalhe_Banco_Cheque::B_SairClick(QObject* Sender)
{
    // The edit losing the focus writes what was typed into the row.
    setActiveControl(nullptr);
    for (ui::DataEdit* e : {SpinEdit1, SpinEdit2})
        if (e->dataLink().modified())
            e->UpdateRecord();
    TF_Single_Form::B_SairClick(Sender);
}

TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Valores"_s, u"Detalhes do Valor..."_s,
                              u"LINHA_VALOR"_s, u"COLUNA_VALOR"_s)
{
}

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Extenso"_s,
                              u"Detalhes do Extenso 1..."_s, u"LINHA_EXTENSO1"_s, u"COLUNA_EXTENSO1"_s)
{
}

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Extenso2"_s,
                              u"Detalhes do Extenso 2..."_s, u"LINHA_EXTENSO2"_s, u"COLUNA_EXTENSO2"_s)
{
}

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Nominal"_s, u"Detalhes do Nominal..."_s,
                              u"LINHA_NOMINAL"_s, u"COLUNA_NOMINAL"_s)
{
}

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Data"_s,
                              u"Detalhes da Cidade e Data..."_s, u"LINHA_DATA"_s, u"COLUNA_DATA"_s)
{
}

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Ano"_s, u"Detalhes do Ano..."_s,
                              u"LINHA_ANO"_s, u"COLUNA_ANO"_s)
{
    Q_Casas.Name = u"Q_Casas"_s;
    Q_Casas.SetDatabase(&DataModule_Library->Database1);
    Q_Casas.SQL.SetText(u"SELECT 4 CODIGO, '4 - AAAA' DESCRICAO FROM DUAL\n"
                        u"UNION\n"
                        u"SELECT 2 CODIGO, '2 - AA' DESCRICAO FROM DUAL"_s);
    DS_Casas.SetDataSet(&Q_Casas);
    DBLookupComboBox1 = ui::create<ui::DataLookupCombo>(m_campos, u"DBLookupComboBox1"_s);
    DBLookupComboBox1->setListSource(&DS_Casas);
    DBLookupComboBox1->setKeyField(u"CODIGO"_s);
    DBLookupComboBox1->setListField(u"DESCRICAO"_s);
    DBLookupComboBox1->setDataSource(&Banco);
    DBLookupComboBox1->setDataField(u"ANO_QUANTIDADE_CASAS"_s);
    u_detalhe_banco_cheque::Linha(m_campos, u"Qtd. Caracteres"_s, DBLookupComboBox1);
}

TF_Detalhe_Banco_Cheque_Ano::~TF_Detalhe_Banco_Cheque_Ano()
{
    // The list lists DS_Casas, a member that goes before the widget's children.
    delete std::exchange(DBLookupComboBox1, nullptr);
}

void TF_Detalhe_Banco_Cheque_Ano::FormShow(QObject* Sender)
{
    Q_Casas.Close();
    Q_Casas.Open();
    TF_Detalhe_Banco_Cheque::FormShow(Sender);
}

TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(QWidget* AOwner, db::DataSource& Banco)
    : TF_Detalhe_Banco_Cheque(AOwner, Banco, u"F_Detalhe_Banco_Cheque_Vencimento"_s, u"Detalhes Vencimento"_s,
                              u"LINHA_VENCIMENTO"_s, u"COLUNA_VENCIMENTO"_s)
{
    DBEdit1 = ui::create<ui::DataEdit>(m_campos, u"DBEdit1"_s);
    DBEdit1->setDataSource(&Banco);
    DBEdit1->setDataField(u"DESCRICAO_VENCIMENTO"_s);
    u_detalhe_banco_cheque::Linha(m_campos, u"Descrição"_s, DBEdit1);
    m_focaLinha = false;
}

void AbreDetalheBancoCheque(TItemCheque Item, QWidget& Owner, db::DataSource& Banco)
{
    using u_detalhe_banco_cheque::Mostra;
    switch (Item) {
    case TItemCheque::Valor:
        return Mostra(F_Detalhe_Banco_Cheque_Valores, Owner, Banco);
    case TItemCheque::Extenso:
        return Mostra(F_Detalhe_Banco_Cheque_Extenso, Owner, Banco);
    case TItemCheque::Extenso2:
        return Mostra(F_Detalhe_Banco_Cheque_Extenso2, Owner, Banco);
    case TItemCheque::Nominal:
        return Mostra(F_Detalhe_Banco_Cheque_Nominal, Owner, Banco);
    case TItemCheque::Data:
        return Mostra(F_Detalhe_Banco_Cheque_Data, Owner, Banco);
    case TItemCheque::Ano:
        return Mostra(F_Detalhe_Banco_Cheque_Ano, Owner, Banco);
    case TItemCheque::Vencimento:
        return Mostra(F_Detalhe_Banco_Cheque_Vencimento, Owner, Banco);
    }
}
