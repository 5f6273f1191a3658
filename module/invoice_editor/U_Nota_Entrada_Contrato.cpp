#include "module/invoice_editor/U_Nota_Entrada_Contrato.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace nota_entrada;
using rtl::Variant;

namespace {

// The contract instalments an invoice may take: open titles of a contract of
// the invoice's supplier that no other invoice holds. The invoice's own
// instalment stays available to it.
const QString kDisponiveis =
    u"  FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"  JOIN KORDA_FIN.CONTRATO CT ON CT.ID_CONTRATO = T.ID_CONTRATO\n"
    u" WHERE T.DATA_BAIXA IS NULL\n"
    u"   AND CT.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA NX\n"
    u"                    WHERE NX.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    u"                      AND NX.SEQUENCIAL_NOTA_ENTRADA <> NVL(:SEQUENCIAL_NOTA_ENTRADA, 0))\n"_s;

// A contract's pending value for the invoice: the sum of its available instalments.
QString Pendente(const QString& contrato)
{
    return u"(SELECT NVL(SUM(T.VALOR), 0)\n"_s + kDisponiveis + u"   AND T.ID_CONTRATO = "_s + contrato +
           u")"_s;
}

const QString kSemFornecedor = u"É necessário informar o fornecedor!"_s;

// The lookup's statement receives its values at every opening (the search
// reopens it): they are bound, never written into the text.
class ValoresDaPesquisa {
public:
    ValoresDaPesquisa(db::Query& Consulta, Variant Nota, Variant Fornecedor, Variant Contrato = {})
        : m_consulta(Consulta)
    {
        m_consulta.BeforeOpen = [Nota, Fornecedor, Contrato](db::Dataset& d) {
            auto& q = static_cast<db::Query&>(d);
            const auto liga = [&q](const QString& nome, const Variant& valor) {
                if (db::Param* p = q.Params.FindParam(nome))
                    p->SetValue(valor);
            };
            liga(u"SEQUENCIAL_NOTA_ENTRADA"_s, Nota);
            liga(u"CODIGO_FORNECEDOR"_s, Fornecedor);
            liga(u"ID_CONTRATO"_s, Contrato);
        };
    }
    ~ValoresDaPesquisa() { m_consulta.BeforeOpen = nullptr; }
    ValoresDaPesquisa(const ValoresDaPesquisa&) = delete;
    ValoresDaPesquisa& operator=(const ValoresDaPesquisa&) = delete;

private:
    db::Query& m_consulta;
};

} // namespace

TNota_Entrada_Contrato::TNota_Entrada_Contrato(TF_Nota_Entrada_Detalhe_Novo& editor, QObject* pai)
    : QObject(pai)
    , Editor(editor)
{
    setObjectName(u"Contrato"_s);
    CriaControles();
}

TNota_Entrada_Contrato::~TNota_Entrada_Contrato() = default;

void TNota_Entrada_Contrato::CriaControles()
{
    QWidget* painel = Editor.pnlReferencias;
    grbContratoDespesas = ui::create<QGroupBox>(painel, u"grbContratoDespesas"_s);
    grbContratoDespesas->setTitle(u"Contrato Despesas"_s);
    auto* g = new QGridLayout(grbContratoDespesas);
    const auto rotulo = [this](QLabel*& l, const QString& nome, const QString& texto) {
        l = ui::create<QLabel>(grbContratoDespesas, nome);
        l->setText(texto);
    };
    db::DataSource* ds = &DS_Nota_Entrada;
    rotulo(lblContrato, u"lblContrato"_s, u"Contrato"_s);
    edtContrato = CriaEdit(grbContratoDespesas, u"edtContrato"_s, ds, u"ID_CONTRATO"_s);
    btnContrato = CriaBotaoPesquisa(grbContratoDespesas, u"btnContrato"_s, edtContrato);
    txtContrato = CriaTexto(grbContratoDespesas, u"txtContrato"_s, ds, u"DESCRICAO_CONTRATO"_s);
    rotulo(lblParcela, u"lblParcela"_s, u"Parcela"_s);
    edtParcela = CriaEdit(grbContratoDespesas, u"edtParcela"_s, ds, u"NUMERO_TITULO"_s);
    btnParcela = CriaBotaoPesquisa(grbContratoDespesas, u"btnParcela"_s, edtParcela);
    rotulo(lblValor, u"lblValor"_s, u"Valor"_s);
    rotulo(txtValor, u"txtValor"_s, QString());
    rotulo(lblVencimento, u"lblVencimento"_s, u"Vencimento"_s);
    edtDataVencimento = ui::create<ui::DataDateEdit>(grbContratoDespesas, u"edtDataVencimento"_s);
    edtDataVencimento->setDataSource(ds);
    edtDataVencimento->setDataField(u"VENCIMENTO_PARCELA"_s);
    g->addWidget(lblContrato, 0, 0);
    g->addWidget(edtContrato, 0, 1);
    g->addWidget(btnContrato, 0, 2);
    g->addWidget(txtContrato, 0, 3, 1, 5);
    g->addWidget(lblParcela, 1, 0);
    g->addWidget(edtParcela, 1, 1);
    g->addWidget(btnParcela, 1, 2);
    g->addWidget(lblValor, 1, 3);
    g->addWidget(txtValor, 1, 4);
    g->addWidget(lblVencimento, 1, 5);
    g->addWidget(edtDataVencimento, 1, 6);
    if (auto* grade = qobject_cast<QGridLayout*>(painel->layout()))
        grade->addWidget(grbContratoDespesas, grade->rowCount(), 0, 1, -1);
    // Shown by the category of contract expenses.
    ui::setShown(grbContratoDespesas, false);

    connect(btnContrato, &QToolButton::clicked, this, [this] { ui::guard([this] { btnContratoClick(); }); });
    connect(btnParcela, &QToolButton::clicked, this, [this] { ui::guard([this] { btnParcelaClick(); }); });
    ui::events(edtContrato).OnExit = [this](QObject*) { edtContratoExit(); };
    ui::events(edtParcela).OnExit = [this](QObject*) { edtParcelaExit(); };
    ui::events(edtDataVencimento).OnExit = [this](QObject*) { edtDataVencimentoExit(); };
}

void TNota_Entrada_Contrato::Vincula()
{
    if (DS_Nota_Entrada.DataSet() != Editor.MainTable)
        DS_Nota_Entrada.SetDataSet(Editor.MainTable);
}

void TNota_Entrada_Contrato::MostraNota()
{
    Vincula();
    MostraValor();
    const bool importada = Editor.Itens && Editor.Itens->vNotaImportadaXML;
    if (importada && Editor.Fcontrato_despesa == 1 && !v_numero_titulo.isEmpty()) {
        EmEdicao();
        Atribui(*Editor.MainTable, u"NUMERO_TITULO"_s, Variant(v_numero_titulo));
        edtParcelaExit();
    }
}

void TNota_Entrada_Contrato::MostraValor()
{
    const Variant valor = Valor(*Editor.MainTable, u"VALOR_TITULO"_s);
    txtValor->setText(valor.isNull() ? QString() : rtl::FormatFloat(u",0.00", valor.toFloat()));
}

bool TNota_Entrada_Contrato::EditavelPelaSituacao() const
{
    const QString situacao = Texto(*Editor.MainTable, u"SITUACAO"_s);
    return situacao.startsWith(u'A') || situacao.startsWith(u'D');
}

double TNota_Entrada_Contrato::Fornecedor() const
{
    return Numero(*Editor.MainTable, u"CODIGO_FORNECEDOR"_s);
}

void TNota_Entrada_Contrato::EmEdicao()
{
    if (!Editando(Editor))
        Editor.MainTable->Edit();
}

void TNota_Entrada_Contrato::btnContratoClick()
{
    Vincula();
    Foca(edtContrato);
    db::Query& nota = *Editor.MainTable;
    if (Fornecedor() == 0) {
        EmEdicao();
        Limpa(nota, {u"ID_CONTRATO", u"DESCRICAO_CONTRATO", u"VALOR_TITULO", u"NUMERO_TITULO",
                     u"VENCIMENTO_PARCELA"});
        MostraValor();
        ui::MessageDlg(kSemFornecedor, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    ValoresDaPesquisa valores(p->Query, Valor(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s), Variant(Fornecedor()));
    const Variant escolha =
        p->Open(u"SELECT C.ID_CONTRATO \"Contrato\", C.DESCRICAO \"Descrição\", TC.TIPO \"Tipo\",\n"
                u"       TC.DESCRICAO \"Descrição Tipo\",\n"
                u"       TO_CHAR("_s +
                    Pendente(u"C.ID_CONTRATO"_s) +
                    u", 'FM999G999G990D90') \"Valor Pendente\"\n"
                    u"  FROM KORDA_FIN.CONTRATO C\n"
                    u"  LEFT JOIN KORDA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
                    u" WHERE C.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                    u"   AND "_s +
                    Pendente(u"C.ID_CONTRATO"_s) + u" > 0\n ORDER BY C.ID_CONTRATO"_s,
                1, 1, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    EmEdicao();
    Atribui(nota, u"ID_CONTRATO"_s, escolha);
    edtContratoExit();
}

void TNota_Entrada_Contrato::edtContratoExit()
{
    if (!EditavelPelaSituacao())
        return;
    Vincula();
    db::Query& nota = *Editor.MainTable;
    if (Texto(nota, u"ID_CONTRATO"_s).trimmed().isEmpty()) {
        EmEdicao();
        Limpa(nota, {u"ID_CONTRATO", u"DESCRICAO_CONTRATO", u"VALOR_TITULO", u"NUMERO_TITULO",
                     u"VENCIMENTO_PARCELA", u"SEQUENCIAL_TITULO_PAGAR"});
        MostraValor();
        return;
    }
    if (Fornecedor() == 0) {
        EmEdicao();
        Limpa(nota, {u"ID_CONTRATO", u"DESCRICAO_CONTRATO", u"VALOR_TITULO", u"NUMERO_TITULO",
                     u"VENCIMENTO_PARCELA"});
        MostraValor();
        ui::MessageDlg(kSemFornecedor, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // A contract of another supplier is not the header's, as the lookup shows.
    const Variant descricao =
        ValorSQL(Banco(Editor),
                 u"SELECT C.DESCRICAO FROM KORDA_FIN.CONTRATO C\n"
                 u" WHERE C.ID_CONTRATO = :ID_CONTRATO\n"
                 u"   AND C.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                 u"   AND "_s +
                     Pendente(u":ID_CONTRATO"_s) + u" > 0"_s,
                 {{u"ID_CONTRATO"_s, Valor(nota, u"ID_CONTRATO"_s)},
                  {u"CODIGO_FORNECEDOR"_s, Variant(Fornecedor())},
                  {u"SEQUENCIAL_NOTA_ENTRADA"_s, Valor(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s)}});
    EmEdicao();
    Atribui(nota, u"DESCRICAO_CONTRATO"_s, descricao);
    Foca(edtParcela);
}

void TNota_Entrada_Contrato::btnParcelaClick()
{
    Vincula();
    Foca(edtParcela);
    db::Query& nota = *Editor.MainTable;
    if (Texto(nota, u"ID_CONTRATO"_s).trimmed().isEmpty()) {
        EmEdicao();
        Limpa(nota, {u"NUMERO_TITULO"});
        ui::MessageDlg(u"É necessário informar o contrato antes de pesquisar a parcela!"_s, ui::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    ValoresDaPesquisa valores(p->Query, Valor(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s), Variant(Fornecedor()),
                              Valor(nota, u"ID_CONTRATO"_s));
    const Variant escolha =
        p->Open(u"SELECT T.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", T.NUMERO_TITULO \"Número Título\",\n"
                u"       T.DATA_VENCIMENTO \"Data Vencimento\",\n"
                u"       TO_CHAR(T.VALOR, 'FM999G999G990D90') \"Valor\"\n"_s +
                    kDisponiveis + u"   AND T.ID_CONTRATO = :ID_CONTRATO\n ORDER BY T.DATA_VENCIMENTO DESC"_s,
                1, 2, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    EmEdicao();
    Atribui(nota, u"SEQUENCIAL_TITULO_PAGAR"_s, escolha);
    Atribui(nota, u"NUMERO_TITULO"_s,
            BuscaValorCampo(u"KORDA_FIN.TITULO_PAGAR"_s, u"NUMERO_TITULO"_s, u"SEQUENCIAL_TITULO_PAGAR"_s,
                            QString(), escolha));
    edtParcelaExit();
}

void TNota_Entrada_Contrato::edtParcelaExit()
{
    if (!EditavelPelaSituacao())
        return;
    Vincula();
    db::Query& nota = *Editor.MainTable;
    if (Texto(nota, u"NUMERO_TITULO"_s).trimmed().isEmpty()) {
        EmEdicao();
        Limpa(nota, {u"SEQUENCIAL_TITULO_PAGAR", u"NUMERO_TITULO", u"VALOR_TITULO"});
        MostraValor();
        return;
    }
    if (Texto(nota, u"ID_CONTRATO"_s).trimmed().isEmpty()) {
        EmEdicao();
        Limpa(nota, {u"NUMERO_TITULO", u"SEQUENCIAL_TITULO_PAGAR", u"VALOR_TITULO"});
        MostraValor();
        ui::MessageDlg(u"É necessário informar o contrato!"_s, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    const bool porChave = Numero(nota, u"SEQUENCIAL_TITULO_PAGAR"_s) != 0;
    auto q = Consulta(Banco(Editor),
                      u"SELECT T.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", T.NUMERO_TITULO \"Número Título\",\n"
                      u"       T.DATA_VENCIMENTO \"Data Vencimento\", T.VALOR\n"_s +
                          kDisponiveis + u"   AND T.ID_CONTRATO = :ID_CONTRATO\n"_s +
                          (porChave ? u"   AND T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"_s
                                    : u"   AND T.NUMERO_TITULO = :NUMERO_TITULO\n"_s) +
                          u" ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO DESC"_s,
                      {{u"CODIGO_FORNECEDOR", Variant(Fornecedor())},
                       {u"SEQUENCIAL_NOTA_ENTRADA", Valor(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s)},
                       {u"ID_CONTRATO", Valor(nota, u"ID_CONTRATO"_s)},
                       {porChave ? u"SEQUENCIAL_TITULO_PAGAR" : u"NUMERO_TITULO",
                        porChave ? Valor(nota, u"SEQUENCIAL_TITULO_PAGAR"_s)
                                 : Variant(Texto(nota, u"NUMERO_TITULO"_s).trimmed())}});
    if (q->IsEmpty())
        return;
    EmEdicao();
    // A typed number links its instalment too: the invoice stores the key.
    Atribui(nota, u"SEQUENCIAL_TITULO_PAGAR"_s, q->Fields(0).Value());
    Atribui(nota, u"VENCIMENTO_PARCELA"_s, q->Fields(2).Value());
    Atribui(nota, u"NUMERO_TITULO"_s, q->Fields(1).Value());
    Atribui(nota, u"VALOR_TITULO"_s, q->Fields(3).Value());
    MostraValor();
}

void TNota_Entrada_Contrato::edtDataVencimentoExit()
{
    if (Editor.Fcontrato_despesa != 1)
        return;
    db::Query& nota = *Editor.MainTable;
    const Variant vencimento = Valor(nota, u"VENCIMENTO_PARCELA"_s);
    const Variant entrada = Valor(nota, u"DATA_ENTRADA"_s);
    if (vencimento.isNull() || entrada.isNull())
        return;
    if (std::floor(vencimento.toDateTime()) < std::floor(entrada.toDateTime())) {
        ui::MessageDlg(u"Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da "
                       u"parcela do título do contrato!"_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
}
