#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"

#include "module/invoice_editor/U_Nota_Entrada_Adiantamento_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QLayout>
#include <QTableView>

using namespace Qt::StringLiterals;

TNota_Entrada_Compensacao::TNota_Entrada_Compensacao(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Titulo_Compensacao(&Q_Titulo_Compensacao)
    , Editor(editor)
{
    setObjectName(u"Compensacao"_s);
    Q_Titulo_Compensacao.Name = u"Q_Titulo_Compensacao"_s;
    Q_Titulo_Compensacao.SQL.SetText(SQLTitulosCompensados());
    Q_Titulo_Compensacao.SetCachedUpdates(true);
    Q_Titulo_Compensacao.AfterOpen = [this](db::Dataset& d) { Q_Titulo_CompensacaoAfterOpen(d); };
    Qr_Ressarcimento.Name = u"Qr_Ressarcimento"_s;
    Qr_Ressarcimento.SQL.SetText(SQLRessarcimento());
    Qr_Ressarcimento.BeforeOpen = [this](db::Dataset& d) { Qr_RessarcimentoBeforeOpen(d); };
    CriaGrade();
    if (Editor.Divergencia)
        Editor.Divergencia->CalculaRessarcimentoAdiantamento = [this] { CalculaRessarcimentoAdiantamento(); };
}

TNota_Entrada_Compensacao::~TNota_Entrada_Compensacao()
{
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

db::Query& TNota_Entrada_Compensacao::Nota() const
{
    return *Editor.MainTable;
}

void TNota_Entrada_Compensacao::CriaGrade()
{
    QWidget* pagina = Editor.tbsTituloReceber;
    view_TitulosCompensados = ui::create<ui::DataGrid>(pagina, u"view_TitulosCompensados"_s);
    ui::DataGrid& g = *view_TitulosCompensados;
    const struct {
        const char16_t* campo;
        const char16_t* titulo;
        bool soma;
    } colunas[] = {
        {u"DATA_VENCIMENTO", u"Vencimento", false},
        {u"SEQUENCIAL_TITULO_RECEBER", u"Chave", false},
        {u"NUMERO_TITULO", u"Título", false},
        {u"VALOR_ABERTO", u"Valor Aberto", true},
        {u"VALOR", u"Valor", true},
        {u"MORA_DIARIA", u"Mora Diária", false},
        {u"MULTA", u"Multa", false},
        {u"CIFRA", u"Moeda", false},
        {u"VALOR_COMPENSADO", u"Valor Compensado", true},
    };
    for (const auto& c : colunas) {
        ui::GridColumn coluna;
        coluna.FieldName = QString::fromUtf16(c.campo);
        coluna.Caption = QString::fromUtf16(c.titulo);
        coluna.ReadOnly = true;
        if (c.soma) {
            coluna.Footer = ui::FooterKind::Sum;
            coluna.FooterFormat = u",0.00"_s;
        }
        g.addColumn(coluna);
    }
    g.applyColumns();
    g.setFooterVisible(true);
    g.view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.setDataSource(&DS_Titulo_Compensacao);
    m_grade = view_TitulosCompensados;
    pagina->layout()->addWidget(view_TitulosCompensados);
}

void TNota_Entrada_Compensacao::MostraNota()
{
    CarregaParametroRessarcimento(Editor.V_Ressarcimento_Automatico);
    ReabreCompensados();
}

void TNota_Entrada_Compensacao::ReabreCompensados()
{
    db::Query& q = Q_Titulo_Compensacao;
    q.Close();
    q.SetDatabase(Nota().GetDatabase());
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    q.Open();
}

void TNota_Entrada_Compensacao::ReabreSeVisivel()
{
    if (Editor.pgcTitulos && Editor.pgcTitulos->isTabVisible(u"tbsTituloReceber"_s))
        ReabreCompensados();
}

void TNota_Entrada_Compensacao::Q_Titulo_CompensacaoAfterOpen(db::Dataset& D)
{
    for (const char* nome : {"VALOR", "VALOR_ABERTO", "MULTA", "MORA_DIARIA", "VALOR_COMPENSADO"})
        D.FieldByName(QString::fromUtf8(nome)).DisplayFormat = u",0.00"_s;
}

// A company without a materials-parameter row never reimburses without
// being set up to: the value reads "N" then.
void TNota_Entrada_Compensacao::CarregaParametroRessarcimento(QString& Valor)
{
    db::Query q(Nota().GetDatabase());
    q.SQL.SetText(u"SELECT NVL(RESSARCIMENTO_AUTOMATICO, 'N') RESSARCIMENTO_AUTOMATICO\n"
                  u"  FROM KORDA_MAT.PARAMETRO_MATERIAIS\n"
                  u" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Nota().FieldByName(u"CODIGO_EMPRESA"_s).Value());
    q.Open();
    Valor = q.IsEmpty() ? u"N"_s : q.Fields(0).AsString();
}

void TNota_Entrada_Compensacao::Qr_RessarcimentoBeforeOpen(db::Dataset&)
{
    Qr_Ressarcimento.ParamByName(u"CGC_FORNECEDOR"_s)
        .SetValue(Nota().FieldByName(u"CGC_FORNECEDOR"_s).Value());
    Qr_Ressarcimento.ParamByName(u"CODIGO_EMPRESA"_s)
        .SetValue(Nota().FieldByName(u"CODIGO_EMPRESA"_s).Value());
    Qr_Ressarcimento.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
}

void TNota_Entrada_Compensacao::CalculaRessarcimentoAdiantamento()
{
    const QString parametro = Editor.V_Ressarcimento_Automatico;
    if (parametro == u"N")
        return;
    double valor = 0;
    db::Query& q = Qr_Ressarcimento;
    q.Close();
    q.SetDatabase(Nota().GetDatabase());
    q.Open();
    if (!q.IsEmpty()) {
        valor = q.FieldByName(u"TOTAL_SALDO_COMPENSAR"_s).AsFloat();
        if (parametro == u"P" && Nota().FieldByName(u"VALOR_RESSARCIMENTO"_s).AsFloat() == 0) {
            const auto f = [](double v) { return rtl::FormatFloat(u"#,###,##0.00", v); };
            const QString pergunta = u"O(s) adiantamentos(s) selecionados(s) de (R$ "_s +
                                     f(q.FieldByName(u"SALDO_ADIANTAMENTO"_s).AsFloat()) +
                                     u") ultrapassam o Valor do Acerto (R$ "_s +
                                     f(Nota().FieldByName(u"VALOR_TOTAL"_s).AsFloat()) +
                                     u"), restando um Saldo a Compensar de (R$ "_s + f(valor) +
                                     u").  Deseja gerar um ressarcimento neste valor?"_s;
            if (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
                valor = 0;
        }
    }
    q.Close();
    if (Nota().State() != db::DataSetState::Edit && Nota().State() != db::DataSetState::Insert)
        Nota().Edit();
    Nota().FieldByName(u"VALOR_RESSARCIMENTO"_s).SetAsFloat(valor);
}
