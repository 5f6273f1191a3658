// The cost page's apportionment table: a table of shares chosen by the user
// becomes the title's distribution rows.
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

void TF_Titulo_Pagar_Detalhe::CriaTabelaRateio()
{
    Panel12 = new QWidget(TabSheet2);
    Panel12->setObjectName(u"Panel12"_s);
    auto* linha = new QHBoxLayout(Panel12);
    linha->addWidget(new QLabel(u"Tabela"_s, Panel12));
    Edit2 = new QLineEdit(Panel12);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), Edit2));
    linha->addWidget(Edit2);
    SpeedButton4 = new QToolButton(Panel12);
    SpeedButton4->setObjectName(u"SpeedButton4"_s);
    SpeedButton4->setText(u"..."_s);
    linha->addWidget(SpeedButton4);
    lblTabelaRateio = new QLabel(Panel12);
    lblTabelaRateio->setObjectName(u"lblTabelaRateio"_s);
    linha->addWidget(lblTabelaRateio, 1);
    SpeedButton5 = new QToolButton(Panel12);
    SpeedButton5->setObjectName(u"SpeedButton5"_s);
    SpeedButton5->setText(u"Aplicar"_s);
    linha->addWidget(SpeedButton5);
    if (auto* coluna = qobject_cast<QBoxLayout*>(TabSheet2->layout()))
        coluna->insertWidget(1, Panel12);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { ui::guard([&] { SpeedButton4Click(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { ui::guard([&] { SpeedButton5Click(); }); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { ui::guard([&] { Edit2Exit(); }); });
    ui::events(Edit2).OnKeyDown = [this](QObject*, int& tecla, Qt::KeyboardModifiers) {
        if (tecla != Qt::Key_F3)
            return;
        tecla = 0;
        SpeedButton4Click();
    };
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click()
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.SetText(u"SELECT /*PRG #4044*/ T.ID_TABELA_RATEIO \"Tabela\", T.DESCRICAO \"Descrição\"\n"
                        u"  FROM KORDA_GER.TABELA_RATEIO T\n"
                        u" WHERE UPPER(T.DESCRICAO) LIKE :WordSearch\n"
                        u" ORDER BY T.DESCRICAO"_s);
    p.ResultField = 1;
    p.WordSearch = true;
    const rtl::Variant tabela = p.Open();
    if (tabela.isNull())
        return;
    Edit2->setText(QString::number(qint64(tabela.toFloat())));
    Edit2Exit();
}

void TF_Titulo_Pagar_Detalhe::Edit2Exit()
{
    bool numero = false;
    const qint64 id = Edit2->text().trimmed().toLongLong(&numero);
    const rtl::Variant descricao =
        numero ? BuscaValorCampo(u"KORDA_GER.TABELA_RATEIO"_s, u"DESCRICAO"_s, u"ID_TABELA_RATEIO"_s,
                                 QString(), rtl::Variant(double(id)))
               : rtl::Variant();
    lblTabelaRateio->setText(descricao.isNull() ? QString() : descricao.toString());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click()
{
    const db::DataSetState estado = m_lista.Q_TituloPagar.State();
    const bool intocado =
        (estado == db::DataSetState::Browse && !ValorAlterado()) ||
        (estado == db::DataSetState::Edit && !ValorAlterado() && !Campo("DATA_BAIXA").IsNull());
    if (!intocado)
        GravaEEdita();
    const QString texto = Edit2->text().trimmed();
    if (texto.isEmpty())
        return;
    const qint64 tabela = texto.toLongLong();
    if (ui::MessageDlg(u"Deseja incluir a Distribuição Financeira com base na Tabela "_s +
                           lblTabelaRateio->text() + u"?"_s,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Query bloco(&DataModule_Library->Database1);
    bloco.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(:p_id_tabela_rateio,\n"
        u"                                                            :p_sequencial_titulo_pagar);\n"
        u"  COMMIT;\n"
        u"END;"_s);
    bloco.ParamByName(u"p_id_tabela_rateio"_s).SetAsFloat(double(tabela));
    bloco.ParamByName(u"p_sequencial_titulo_pagar"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    bloco.ExecSQL();
    ReabreCusto();
}
