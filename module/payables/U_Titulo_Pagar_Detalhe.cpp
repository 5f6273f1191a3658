#include "module/payables/U_Titulo_Pagar_Detalhe.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_GerarParcelasContasPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

// The totals of an advance title: what it was, what invoices and payments
// compensated, what its refund receivables brought back and the balance.
// Every contribution but the payments is of an advance that is not refused,
// is distributed on an existing commitment and is not a trip advance.
#define ADIANTAMENTO_VALIDO                                                                                  \
    u"   AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"                                     \
    u"   AND EXISTS (SELECT 1 FROM KORDA_FIN.CUSTO_TITULO_PAGAR CT\n"                                        \
    u"                 JOIN KORDA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO\n"                 \
    u"                WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"                       \
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_VEN.ADIANTAMENTO_VIAGEM AV\n"                                   \
    u"                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
const char16_t SQLTotal[] =
    u"SELECT VALOR_ADIANTAMENTO, SUM(T_COMPENSADO) T_COMPENSADO, SUM(T_RESARCIDO) T_RESARCIDO,\n"
    u"       VALOR_ADIANTAMENTO - (SUM(T_COMPENSADO) + SUM(T_RESARCIDO)) SALDO\n"
    u"  FROM (SELECT AF.VALOR VALOR_ADIANTAMENTO, 0 T_COMPENSADO,\n"
    u"               NVL(R.VALOR, 0) - "
    u"NVL(KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER,\n"
    u"                                     SYSDATE), 0) T_RESARCIDO\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_FIN.ADIANTAMENTO_FORNECEDOR AF\n"
    u"            ON AF.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR\n"
    u"          JOIN KORDA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
    u"            ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
    u"          JOIN KORDA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = "
    u"AR.SEQUENCIAL_TITULO_RECEBER\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" ADIANTAMENTO_VALIDO u"        UNION ALL\n"
    u"        SELECT T.VALOR, NVL(VN.VALOR_PAGO, 0), 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = "
    u"T.SEQUENCIAL_TITULO_PAGAR\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" ADIANTAMENTO_VALIDO u"        UNION ALL\n"
    u"        SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
    u"                                        WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), "
    u"0), 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" ADIANTAMENTO_VALIDO u"           AND EXISTS "
    u"(SELECT 1 FROM "
    u"KORDA_FIN.HISTORICO_"
    u"OCORRENCIA H, "
    u"KORDA_FIN.PARAMETROS P\n"
    u"                        WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    u"                          AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
    u"                          AND H.CODIGO_OCORRENCIA = P.OCORRENCIA_ADIANTAMENTO)\n"
    u"        UNION ALL\n"
    u"        SELECT T.VALOR, CASE WHEN N.VALOR_TOTAL < T.VALOR THEN N.VALOR_TOTAL ELSE T.VALOR END, 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = "
    u":CHAVE\n" ADIANTAMENTO_VALIDO u"           AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
    u"                            WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    u"        UNION ALL\n"
    u"        SELECT T.VALOR, NVL(PA.VALOR_PAGO, 0), 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"          JOIN KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA\n"
    u"            ON PA.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    u"        UNION ALL\n"
    u"        SELECT T.VALOR, 0, 0\n"
    u"          FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"         WHERE T.SEQUENCIAL_TITULO_PAGAR = "
    u":CHAVE\n" ADIANTAMENTO_VALIDO u"           AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
    u"           AND NOT EXISTS (SELECT 1 FROM KORDA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
    u"                            WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR)) X\n"
    u" GROUP BY VALOR_ADIANTAMENTO";
#undef ADIANTAMENTO_VALIDO

// The incoming invoices a title pays: the one linked on the title (when the
// invoice has no instalment rows), those it is an instalment of (both unless
// the title pays a cattle settlement), and the invoices of the cattle
// settlement it pays.
QString SQLNotaEntrada()
{
    const QString colunas =
        u"SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, "
        u"N.DATA_EMISSAO,\n"
        u"       N.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL,\n"_s;
    const QString ordemCompra =
        u"       "
        u"SUBSTR(KORDA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA),\n"
        u"              1, 250) ORDEM_COMPRA\n"_s;
    const QString categoria = u"  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                              u"    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"_s;
    const auto semAcerto = [](const QString& titulo) -> QString {
        return u"   AND NOT EXISTS (SELECT 1 FROM KORDA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
               u"                    WHERE AF.SEQUENCIAL_TITULO_PAGAR = "_s +
               titulo + u")\n"_s;
    };
    return colunas +
           u"       N.VALOR_TOTAL VALOR_PAGO,\n"
           u"       CASE WHEN T.ORIGEM = 'A' THEN T.VALOR ELSE 0 END ADIANTAMENTO,\n"_s +
           ordemCompra +
           u"  FROM KORDA_FIN.TITULO_PAGAR T\n"
           u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"_s +
           categoria +
           u" WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
           u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
           u"                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"_s +
           semAcerto(u"T.SEQUENCIAL_TITULO_PAGAR"_s) + u"UNION ALL\n"_s + colunas +
           u"       V.VALOR_PAGO,\n"
           u"       (SELECT NVL(SUM(V2.VALOR_PAGO), 0) FROM KORDA_MAT.VENCIMENTOS_NOTA V2\n"
           u"          JOIN KORDA_FIN.TITULO_PAGAR T2 ON T2.SEQUENCIAL_TITULO_PAGAR = "
           u"V2.SEQUENCIAL_TITULO_PAGAR\n"
           u"         WHERE V2.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND T2.ORIGEM = 'A'),\n"_s +
           ordemCompra +
           u"  FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
           u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n"_s +
           categoria + u" WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"_s +
           semAcerto(u"V.SEQUENCIAL_TITULO_PAGAR"_s) + u"UNION ALL\n"_s + colunas +
           u"       N.VALOR_TOTAL,\n"
           u"       (SELECT NVL(SUM(A2.VALOR_ADIANTAMENTO), 0) FROM KORDA_PEC.ACERTO_NOTA_FISCAL AN2\n"
           u"          JOIN KORDA_PEC.ACERTO A2 ON A2.ID_ACERTO = AN2.ID_ACERTO\n"
           u"         WHERE AN2.ID_ACERTO = AC.ID_ACERTO),\n"
           u"       AC.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(AC.DATA, 'DD/MM/YYYY')\n"
           u"  FROM KORDA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
           u"  JOIN KORDA_PEC.ACERTO AC ON AC.ID_ACERTO = AF.ID_ACERTO\n"
           u"  JOIN KORDA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = AC.ID_ACERTO\n"
           u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA\n"_s +
           categoria + u" WHERE AF.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s;
}

struct Origem {
    const char16_t* caption;
    QChar letra;
};

const Origem Origens[] = {{u"Notas de Entradas", u'M'}, {u"Contratos", u'T'},      {u"Adiantamento", u'A'},
                          {u"Outras Despesas", u'D'},   {u"Previsões", u'P'},      {u"Acadêmico", u'C'},
                          {u"Conversão", u'O'},         {u"Folha Pagamento", u'L'}};

} // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& Lista)
    : TF_DetailGrid2(&Lista)
    , m_lista(Lista)
{
    setObjectName(u"F_Titulo_Pagar_Detalhe"_s);
    setWindowTitle(u"Título Pagar Detalhe"_s);
    nao_gravou = false;
    CriaConsultas();
    CriaConsultasCusto();
    CriaConsultasValores();
    CriaConsultaBaixa();
    CriaConsultasHistorico();
    CriaControles();
    PreencheOrigens();
    CriaPaginasTitulo();
    // The invoices dropped by an origin change leave the title with its store.
    OnCommit = [this, base = OnCommit](bool exclusao) {
        if (base)
            base(exclusao);
        if (!exclusao)
            DesvinculaNotas();
    };
    Modalidades = new TTitulo_Pagar_Modalidade(*this, TabSheet4);
    ui::scrollContents(Panel_Client, QStringLiteral("sbxCorpo"));
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    RemoveCopiasAnexos();
    // The dialogs and grids show data sources that are members: they go
    // before the members do.
    delete std::exchange(F_Titulo_Pagar_Detalhe_Custo, nullptr);
    delete std::exchange(F_Titulo_Pagar_Detalhe_Ocorrencia, nullptr);
    delete std::exchange(F_Titulo_Pagar_Detalhe_Anexos, nullptr);
    delete std::exchange(F_GerarParcelasContasPagar, nullptr);
    delete std::exchange(PageControl1, nullptr);
    if (F_Titulo_Pagar_Detalhe == this)
        F_Titulo_Pagar_Detalhe = nullptr;
}

void TF_Titulo_Pagar_Detalhe::CriaConsultas()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_NotaEntrada.Name = u"Q_NotaEntrada"_s;
    Q_NotaEntrada.SetDatabase(banco);
    Q_NotaEntrada.SQL.SetText(SQLNotaEntrada());
    Q_NotaEntrada.AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
            d.FieldByName(QString::fromUtf8(campo)).DisplayFormat = u",0.00"_s;
    };
    Q_Total.Name = u"Q_Total"_s;
    Q_Total.SetDatabase(banco);
    Q_Total.SQL.SetText(QString::fromUtf16(SQLTotal));
    Q_Total.AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"SALDO", "VALOR_ADIANTAMENTO", "T_RESARCIDO", "T_COMPENSADO"})
            if (db::Field* f = d.FindField(QString::fromUtf8(campo)))
                f->DisplayFormat = u"##,###,##0.00"_s;
        // The totals' texts were drawn by the open, before their format.
        d.DisableControls();
        d.EnableControls();
    };
}

void TF_Titulo_Pagar_Detalhe::PreencheOrigens()
{
    const bool academico = BuscaConfiguracao(u"utiliza_academico"_s).toInt() == 1;
    QStringList captions, valores;
    m_origens.clear();
    for (const Origem& o : Origens) {
        if (o.letra == u'C' && !academico)
            continue;
        captions << QString::fromUtf16(o.caption);
        valores << QString(o.letra);
        m_origens << QString(o.letra);
    }
    RG_Origem->setItems(captions);
    RG_Origem->setValues(valores);
    // Only the user's click runs the origin rules (the group also follows
    // the record when it moves), after the group has written the choice.
    if (auto* grupo = RG_Origem->findChild<QButtonGroup*>(); grupo && !m_cliqueOrigemLigado) {
        connect(grupo, &QButtonGroup::idClicked, this, [this] { ui::guard([&] { RG_OrigemClick(); }); });
        m_cliqueOrigemLigado = true;
    }
    HabilitaOrigem(u'A', false);
}

int TF_Titulo_Pagar_Detalhe::IndiceOrigem(QChar Origem) const
{
    return int(m_origens.indexOf(QString(Origem)));
}

void TF_Titulo_Pagar_Detalhe::HabilitaOrigem(QChar Origem, bool Habilitado)
{
    const int i = IndiceOrigem(Origem);
    if (i >= 0)
        if (QRadioButton* b = RG_Origem->button(i))
            b->setEnabled(Habilitado);
}

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    if (!m_lista.isVisible() || !m_lista.Q_TituloPagar.Active())
        return;
    const QString origem = m_lista.Q_TituloPagar.FieldByName(u"ORIGEM"_s).AsString();
    if (origem != u"D" && origem != u"P")
        return;
    for (int i = 0; i <= 6 && i < int(m_origens.size()); ++i)
        if (QRadioButton* b = RG_Origem->button(i))
            b->setEnabled(i == 3);
}

bool TF_Titulo_Pagar_Detalhe::Editando() const
{
    const db::DataSetState s = m_lista.Q_TituloPagar.State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

db::Field& TF_Titulo_Pagar_Detalhe::Campo(const char* Nome) const
{
    return m_lista.Q_TituloPagar.FieldByName(QString::fromUtf8(Nome));
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick(QObject* Sender)
{
    if (Campo("NUMERO_TITULO").AsString().isEmpty()) {
        ui::MessageDlg(u"Numero do Titulo Precisa Ser Preenchido !"_s, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (Campo("CODIGO_ESPECIE").AsString().isEmpty()) {
        ui::MessageDlg(u"Espécie de Título não permitida para o usuário! Por favor, verifique!"_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
    if (AtivaOuDesativa && DadosAlterados() && !PrazoMinimoAtendido())
        rtl::Abort();
    TF_DetailGrid2::B_GravaClick(Sender);
}
