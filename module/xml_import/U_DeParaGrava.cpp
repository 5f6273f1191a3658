#include "module/xml_import/U_DeParaGrava.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Rounding.h"

db::Database& BancoGravacao()
{
    return BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}

void ExecutaGravacao(const QString& sql, db::Params& p)
{
    BancoGravacao().Execute(sql, p);
}

void ExecutaGravacao(const QString& sql, std::initializer_list<std::pair<const char*, rtl::Variant>> valores)
{
    db::Params p;
    for (const auto& [nome, valor] : valores)
        Liga(p, nome, valor);
    ExecutaGravacao(sql, p);
}

void Liga(db::Params& p, const char* nome, const rtl::Variant& valor)
{
    const QString n = QString::fromUtf8(nome);
    db::Param* existente = p.FindParam(n);
    (existente ? *existente : p.CreateParam(n)).SetValue(valor);
}

double ValorDocumento(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    t.replace(u'.', u',');
    return rtl::StrToFloatDef(t, 0);
}

long long Centavos(double valor)
{
    return rtl::Round(valor * 100);
}

QString CodigoIpi(const QString& codigo)
{
    QString c = codigo.trimmed();
    for (QChar ch : c)
        if (!ch.isDigit())
            return c;
    while (c.size() > 2 && c.front() == u'0')
        c.remove(0, 1);
    return c.rightJustified(2, u'0');
}

double ImpostoEmCentavos(double base, double aliquota)
{
    return rtl::RoundHalfAwayFromZero(base * aliquota / 100, 2);
}

void TDeParaMotor::B_GravaClick()
{
    VerificaAntesDeGravar();
    // The second generation tells a failed save as "Importação não
    // realizada!" with its cause under two line breaks.
    const QString prefixo = m_regras.GravacaoComAvisos ? QStringLiteral("Importação não realizada!\r\r")
                                                       : QStringLiteral("Erro ao importar nota ") +
                                                             NumeroNota + QStringLiteral(" - ");
    const QString prefixoAposGravar = m_regras.GravacaoComAvisos ? QString()
                                                                 : QStringLiteral("Erro ao importar nota ") +
                                                                       NumeroNota + QStringLiteral(" - ");
    try {
        GravaNotaEmTransacao();
    } catch (const std::exception& e) {
        NotaGravada = 0;
        if (m_regras.ErroGravacaoInalterado)
            throw;
        throw Excecao(prefixo + MensagemDe(e));
    }
    // The invoice is committed: whatever fails now leaves it saved, and the
    // user is told so (a second press is refused by the key already saved).
    try {
        AposGravar();
    } catch (const std::exception& e) {
        throw Excecao(prefixoAposGravar +
                      QStringLiteral("A nota de entrada foi gravada, mas houve falha após a gravação: ") +
                      MensagemDe(e));
    }
}

void TDeParaMotor::GravaNotaEmTransacao()
{
    // Its own transaction, or a savepoint inside a caller's: a failure
    // undoes the invoice alone and the caller's work is the caller's to
    // commit. Left by an error, the unit rolls back.
    db::WorkUnit unidade(BancoGravacao(), QStringLiteral("GRAVA_NOTA_XML"));
    NotaGravada = 0;
    geraCustoMedio = false;
    m_parametroCteAprendido = false;
    // Step 12: pending edits of the grids.
    PostaSeEditando();
    if (RxMDistribuicaoCusto.State() == db::DataSetState::Edit ||
        RxMDistribuicaoCusto.State() == db::DataSetState::Insert)
        RxMDistribuicaoCusto.Post();
    VerificaCamposPara();
    // Step 14: the cost rows of the linked orders, the batch and the freight.
    const bool grade = !m_regras.CustosDasOrdensAoGravar;
    if (grade)
        RateiaCustoOrdemCompra();
    if (m_regras.CustosLoteEFrete) {
        GeraCustoMultiCte();
        geraDistribuicaoCustoFrete();
    }
    // Step 15: the working copy of the cost distribution.
    RxMDistribuicaoCusto.SetFiltered(false);
    RxMDistribuicaoCustoAux.EmptyTable();
    for (RxMDistribuicaoCusto.First(); !RxMDistribuicaoCusto.Eof(); RxMDistribuicaoCusto.Next()) {
        RxMDistribuicaoCustoAux.Append();
        for (const char* c : {"id_item", "ProdutoPara", "CodigoAlmoxarifado", "CodigoContaContabil", "Valor"})
            RxMDistribuicaoCustoAux.FieldByName(QString::fromUtf8(c))
                .SetValue(RxMDistribuicaoCusto.FieldByName(QString::fromUtf8(c)).Value());
        const db::Field& objeto = RxMDistribuicaoCusto.FieldByName(QStringLiteral("CodigoObjetoCusto"));
        if (!objeto.IsNull())
            RxMDistribuicaoCustoAux.FieldByName(QStringLiteral("CodigoObjetoCusto")).SetValue(objeto.Value());
        RxMDistribuicaoCustoAux.Post();
    }
    if (grade)
        VerificaDistribuicaoCusto();
    VerificaTitulos();
    ResolveFornecedorCliente();
    GravaCabecalho();
    verificaOrdemCompraDireta();
    GravaOrdensCompraAnimais();
    GravaBoletinsOcorrencia();
    GravaMaterialFornecedor();
    AgrupaItens();
    AprendeConversoesECodigos();
    GravaItens();
    if (grade)
        GravaDistribuicaoCusto();
    if (m_regras.TributacaoAposItens)
        ExecutaGravacao(
            QStringLiteral("BEGIN\n"
                           "  KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:SEQUENCIAL_NOTA);\n"
                           "END;"),
            {{"SEQUENCIAL_NOTA", NotaGravada}});
    GravaOrdensCompra();
    GravaTitulos();
    gravaDocumentosReferenciados(NotaGravada);
    if (m_regras.CaixasTransferencia)
        AtualizaCaixasTransferencia();
    // The document goes in with the invoice: written after the commit, a
    // failure would leave the invoice without it and a retry refused by the
    // key already saved.
    gravaXMLNotaEntrada(NotaGravada);
    if (m_regras.CustoMedioAoGravar && geraCustoMedio && Entrega.AtualizaCustoMedio)
        Entrega.AtualizaCustoMedio(NotaGravada);
    unidade.commit();
    // Step 26.
    ImportadoComInconsistencias = false;
    NotaGeradaPorXML = true;
}

void TDeParaMotor::AtualizaCaixasTransferencia()
{
    ExecutaGravacao(QStringLiteral("BEGIN\n"
                                   "  BEGIN\n"
                                   "    korda_pcp.pkg_ordem_transferencia.atualiza_qtde_cx_nota_entrada("
                                   ":p_sequencial_nota_entrada);\n"
                                   "  END;\n"
                                   "END;"),
                    {{"p_sequencial_nota_entrada", NotaGravada}});
}

int TDeParaMotor::ColunaCategoria(const char* nome) const
{
    if (!q_CategoriaEntrada || q_CategoriaEntrada->IsEmpty())
        return 0;
    QString coluna = QString::fromUtf8(nome);
    // The second generation's category query reads the column itself; an
    // empty one counts as 0, as its NVL does.
    if (!q_CategoriaEntrada->FindField(coluna) && coluna.endsWith(u"_NVL"))
        coluna.chop(4);
    return int(q_CategoriaEntrada->FieldByName(coluna).AsInteger());
}

bool LinhaMarcada(const db::Field& f)
{
    const QString t = f.AsString().trimmed();
    return t == u"1" || t.compare(u"True", Qt::CaseInsensitive) == 0 ||
           t.compare(u"S", Qt::CaseInsensitive) == 0;
}
