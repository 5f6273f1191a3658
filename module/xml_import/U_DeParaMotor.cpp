/*
 * Binds a supplier's XML document to a layout and loads its header, issuer, payable titles and
 * referenced documents into the engine's fields and memory tables. The caller sets XMLDocument1
 * and CodigoEmpresa, then calls ExecutaWS, which keeps the parsed document with its layout, and
 * then CarregaDadosNotaFiscal, which refuses to run without them. During the load the layout reads
 * its own elements and calls back into shared steps such as AdicionaTitulo and
 * AdicionaDocumentoReferenciado. Those steps rely on fields filled earlier in the same load, so
 * the order of the calls matters. Writes to the item table go through Atribui and the field cache
 * in Campo.
 */
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaConfereXml.h"
#include "module/xml_import/U_DeParaGrava.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_DeParaTabelas.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Document.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Shared by the whole process, not held per engine. While it is true, AvisaOuLevanta and
// ConfereDestinatario throw their text as an exception instead of showing a message box.
bool ImportacaoMultiCte = false;

TDeParaMotor::TDeParaMotor()
{
    // Constructing any engine clears the flag, so a batch has to set it after creating its engine,
    // not before.
    ImportacaoMultiCte = false;
    CriaTabelas();
    LigaEventosItens();
    LigaEventosVinculos();
    // Default lookup dialog. A missing dialog and a cancelled choice both come back as an empty
    // string, so callers need only one test for "nothing chosen".
    abrePesquisa = [](const QString& sql, int coluna) {
        if (!F_PesquisaGlobal2)
            return QString();
        // Operator 1 is "Contendo" in this dialog.
        const rtl::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, coluna, 1, pgWordSearch);
        return escolhido.isNull() ? QString() : escolhido.toString();
    };
}

// Defaulted here and not in the header, because a unique_ptr member can only be destroyed where
// its type is complete, and the header itself only forward-declares db::Query.
TDeParaMotor::~TDeParaMotor() = default;

void TDeParaMotor::CriaTabelas()
{
    CriaTabelaItens(RxMemoryData);
    CriaTabelaItensAux(RxMemoryDataAux);
    CriaTabelaTitulos(RxMTitulos);
    CriaTabelaDocRelacionados(RxMemoryDocRelacionados);
    CriaTabelaDistribuicaoCusto(RxMDistribuicaoCusto);
    // Built by the same function as the table above, so both cost tables have the same columns.
    CriaTabelaDistribuicaoCusto(RxMDistribuicaoCustoAux);
    CriaTabelaOrdemCompra(RxMemoryOrdemCompra);
    CriaTabelaBO(RxMemoryBO);
    CriaTabelaOcAnimais(RxMemoryOcAnimais);
}

bool TDeParaMotor::EhCTe() const
{
    // Also false while no layout is bound, so callers need no check of their own.
    return m_layout && m_layout->Especie() == u"CTe";
}

xml::Node TDeParaMotor::Informacoes() const
{
    // Gives an empty node until both the document and the layout are bound.
    return m_documento && m_layout ? m_layout->Informacoes(m_documento->root()) : xml::Node();
}

// Turns an XML number into a Variant and keeps "absent" apart from zero: empty text gives Null,
// not 0.
rtl::Variant TDeParaMotor::NumeroXml(const QString& texto)
{
    if (texto.isEmpty())
        return rtl::Null;
    if (double valor = 0; confere_xml::LeDecimal(texto, valor))
        return rtl::Variant(valor);
    // Text that LeDecimal does not accept gets a second try through StrToFloat, with the point
    // changed to a comma: "12.50" is passed on as "12,50".
    QString t = texto;
    return rtl::Variant(rtl::StrToFloat(t.replace(u'.', u',')));
}

// Cuts by position and ignores whatever follows the day: "2024-03-15T10:00:00" gives "15/03/2024".
// Empty text gives "//", the value LeEmitente tests for to tell that the document had no issue
// date.
QString TDeParaMotor::DataXml(const QString& texto)
{
    return texto.mid(8, 2) + u'/' + texto.mid(5, 2) + u'/' + texto.left(4);
}

// Finds a field in up to three steps: the slot chosen by the name's address, then the hash by the
// name's text, then FieldByName on the table. The pointers found are kept, so the fields of
// RxMemoryData must not be recreated after the first call.
db::Field& TDeParaMotor::Campo(const char* campo) const
{
    // Literals lie side by side: the address is mixed before it picks a
    // slot, or neighbouring names would take each other's.
    const std::uint64_t mistura =
        std::uint64_t(reinterpret_cast<std::uintptr_t>(campo)) * 0x9E3779B97F4A7C15ull;
    // The top 8 bits of the mixed value give 0 to 255, exactly the range of the 256 slots.
    CampoRecente& recente = m_camposRecentes[mistura >> 56];
    // The same address is not enough, since a caller's buffer may hold another name by now, so the
    // text is compared too. In an unused slot endereco is null, which stops the test before strcmp
    // sees a null nome.
    if (recente.endereco == campo && std::strcmp(recente.nome, campo) == 0)
        return *recente.campo;
    // The search wraps the caller's bytes without copying them; only the insertion below makes a
    // copy that m_campos owns.
    auto achado = m_campos.constFind(QByteArray::fromRawData(campo, qsizetype(qstrlen(campo))));
    if (achado == m_campos.cend())
        achado = m_campos.insert(QByteArray(campo), &RxMemoryData.FieldByName(QString::fromUtf8(campo)));
    // nome points into the key owned by m_campos and not at the caller's text, so it stays valid
    // when the caller's buffer changes. Removing entries from m_campos would leave these slots
    // dangling.
    recente = {campo, achado.key().constData(), achado.value()};
    return *achado.value();
}

// Puts a browsed row into edit first and leaves it there, so several assignments share one edit. A
// row being inserted is already writable and keeps its state.
void TDeParaMotor::Atribui(const char* campo, const rtl::Variant& valor)
{
    if (RxMemoryData.State() == db::DataSetState::Browse)
        RxMemoryData.Edit();
    Campo(campo).SetValue(valor);
}

void TDeParaMotor::Atribui(const char* campo, rtl::Variant&& valor)
{
    Atribui(Campo(campo), std::move(valor));
}

void TDeParaMotor::Atribui(db::Field& campo, rtl::Variant&& valor)
{
    if (RxMemoryData.State() == db::DataSetState::Browse)
        RxMemoryData.Edit();
    campo.SetValue(std::move(valor));
}

void TDeParaMotor::PostaSeEditando()
{
    // Only the Edit state is posted. A row still being inserted is left to the code that appended
    // it.
    if (RxMemoryData.State() == db::DataSetState::Edit)
        RxMemoryData.Post();
}

void TDeParaMotor::Avisa(const QString& texto, const QString& titulo, unsigned icone)
{
    ui::MessageBox(texto, titulo, icone);
}

// In a batch this does not return, and the title and icon are dropped. On screen it returns after
// the message, so a caller that must stop has to do so itself.
void TDeParaMotor::AvisaOuLevanta(const QString& texto, const QString& titulo, unsigned icone)
{
    if (ImportacaoMultiCte)
        throw Excecao(texto);
    Avisa(texto, titulo, icone);
}

// Binding ------------------------------------------------------------------

void TDeParaMotor::ExecutaWS(const QString& sEspecie)
{
    // Only the exact text "NFE" selects the NF-e layout; every other value, including "nfe", gets
    // the CT-e one.
    ExecutaWS(sEspecie == u"NFE" ? LayoutNFe400() : LayoutCTe());
}

// Parses and checks into local variables and replaces the members only afterwards, so an exception
// from the parsing or from a check leaves the earlier binding whole.
void TDeParaMotor::ExecutaWS(std::unique_ptr<TDeParaLayout> layout)
{
    auto documento = std::make_shared<xml::Document>(xml::Document::parse(XMLDocument1));
    const char* raiz = layout->Raiz();
    if (!documento->root().is(raiz))
        throw Excecao(QStringLiteral("O XML informado não é um documento %1 autorizado: o elemento raiz "
                                     "deve ser \"%2\".")
                          .arg(layout->Especie(), QString::fromUtf8(raiz)));
    confere_xml::ConfereDocumento(documento->root(), layout->Informacoes(documento->root()),
                                  layout->Especie() == u"CTe");
    m_documento = std::move(documento);
    // Must come before the move below, which leaves layout null.
    m_regras = layout->Regras();
    m_layout = std::move(layout);
    // Informacoes reads m_documento and m_layout, so it can only be called once both are in place.
    const xml::Node inf = Informacoes();
    CNPJEmitente = m_layout->CNPJEmitente(inf);
    CNPJDestinatario = m_layout->CNPJDestinatario(inf);
}

// Loading ------------------------------------------------------------------

void TDeParaMotor::CarregaDadosNotaFiscal()
{
    if (!m_layout)
        throw Excecao(QStringLiteral("Nenhum XML foi vinculado à importação."));
    const xml::Node inf = Informacoes();
    // Sequencial in the titles table starts again at 1 with each load, together with the emptied
    // table below.
    m_proximoTitulo = 1;
    CategoriaEntradaTexto.clear();
    DataEmissao.clear();
    DataEmissaoEdit.clear();
    tela.pTituloPagar = EhCTe();
    q_CategoriaEntrada.reset();
    RxMemoryData.EmptyTable();
    RxMDistribuicaoCusto.EmptyTable();
    RxMemoryOrdemCompra.EmptyTable();
    RxMemoryBO.EmptyTable();
    RxMemoryOcAnimais.EmptyTable();
    // Called by hand after the emptying so that what is derived from the order table, such as
    // Memo_OrdemCompra, does not keep the previous document's orders.
    RxMemoryOrdemCompraAfterPost();
    TitulosEditaveis = true;

    // The header is read before LeEmitente, which decides by DataEmissao whether the issue-date
    // edit is filled and locked.
    m_layout->LeCabecalho(inf, *this);
    ConfereDestinatario();
    LeEmitente();
    UfDestinatario = PrimeiroValor(QStringLiteral("SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
                                                  ":CODIGO_EMPRESA"),
                                   {{"CODIGO_EMPRESA", CodigoEmpresa}})
                         .toString();
    m_layout->LeVolumes(inf, *this);

    RxMTitulos.EmptyTable();
    RxMemoryDocRelacionados.EmptyTable();
    // Key list 1 holds the advances already chosen. It is cleared before the next step, which may
    // offer advances again.
    LimpaClausulaIn(1);
    // Needs LeEmitente to have run, because AdicionaTitulo copies codFornec and NomeEmitente into
    // each title.
    CarregaAdiantamentosETitulos();
    m_layout->CarregaDocumentosReferenciados(inf, *this);

    RxMemoryData.SetIndexFieldNames(QStringLiteral("ProdutoPara"));
    Confere = true;
    AtualizaHintPreenchimento();
}

// Compares the document's recipient with the selected company, but only when the layout asks for
// it and the company's environment parameter is 1. A mismatch ends the load in both modes: by an
// exception with the text in a batch, by a message and an abort on screen.
void TDeParaMotor::ConfereDestinatario()
{
    if (!m_layout->ConfereDestinatario())
        return;
    const rtl::Variant ambiente = PrimeiroValor(
        QStringLiteral("SELECT IDENTIFICACAO_AMBIENTE_NFE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = "
                       ":CODIGO_EMPRESA"),
        {{"CODIGO_EMPRESA", CodigoEmpresa}});
    if (ambiente.toInt() != 1)
        return;
    const QString cnpjEmpresa = SoNumeros(
        PrimeiroValor(
            QStringLiteral("SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            {{"CODIGO_EMPRESA", CodigoEmpresa}})
            .toString());
    // Both numbers go through SoNumeros, so they are compared in the same form however each was
    // written.
    if (cnpjEmpresa == SoNumeros(CNPJDestinatario))
        return;
    const QString texto =
        QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada.");
    if (ImportacaoMultiCte)
        throw Excecao(texto);
    Avisa(texto, QStringLiteral("Erro"), ui::MB_ICONERROR);
    // Avisa returns once the message is closed; the abort is what keeps CarregaDadosNotaFiscal
    // from going on to the issuer and the titles.
    rtl::Abort();
}

void TDeParaMotor::LeEmitente()
{
    // A supplier code given by the caller wins over the issuer's tax number in the XML. The code
    // found is written back to codigo_fornecedor below, so a later load on the same engine
    // searches by that code unless it is set to zero first.
    const bool porFornecedor = codigo_fornecedor != 0;
    // The left joins keep an entity that has no supplier or customer row. In the CASE,
    // SIMPLES_NACIONAL is tested first, so an entity that is also a final consumer gets 2 and not
    // 1. "WHERE 1 = 1" lets either condition be appended with AND.
    const QString sql =
        QStringLiteral(
            "SELECT E.ID_ENTIDADE, E.NOME, E.UF, E.CODIGO_ENTIDADE, F.CODIGO_FORNECEDOR,\n"
            "       NVL(F.NATUREZA_ESTABELECIMENTO, 0) NATUREZA_ESTABELECIMENTO,\n"
            "       CASE WHEN E.SIMPLES_NACIONAL = 1 THEN 2 WHEN C.CONSUMIDOR_FINAL = 1 THEN 1 ELSE 0 END "
            "ENQUADRAMENTO_CLIENTE,\n"
            "       CASE WHEN E.SIMPLES_NACIONAL = 1 THEN 2 ELSE 0 END ENQUADRAMENTO_FORNECEDOR\n"
            "  FROM KORDA_VEN.ENTIDADE E\n"
            "  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
            "  LEFT JOIN KORDA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
            " WHERE 1 = 1\n") +
        (porFornecedor ? QStringLiteral("   AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR")
                       : QStringLiteral("   AND E.CPF_CNPJ = :CNPJ"));
    const auto q = porFornecedor ? AbreSQL(sql, {{"CODIGO_FORNECEDOR", codigo_fornecedor}})
                                 : AbreSQL(sql, {{"CNPJ", CNPJEmitente}});
    if (q->IsEmpty()) {
        Avisa(QStringLiteral("Entidade não cadastrada"), QStringLiteral("Importação XML"),
              ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    codFornec = q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat();
    IdEntidade = q->FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat();
    codigo_fornecedor = codFornec;
    codFornecNf = codFornec;
    UF = q->FieldByName(QStringLiteral("UF")).AsString();
    NomeEmitente = q->FieldByName(QStringLiteral("NOME")).AsString();
    NaturezaEstabelecimento = int(q->FieldByName(QStringLiteral("NATUREZA_ESTABELECIMENTO")).AsInteger());
    EnquadramentoCliente = int(q->FieldByName(QStringLiteral("ENQUADRAMENTO_CLIENTE")).AsInteger());
    EnquadramentoFornecedor = int(q->FieldByName(QStringLiteral("ENQUADRAMENTO_FORNECEDOR")).AsInteger());
    // The supplier's classification is only ever 0 or 2 and the customer's 0, 1 or 2, so "Nulo"
    // here stands for 0.
    const auto descricao = [](int e) {
        return e == 1   ? QStringLiteral("Consumidor")
               : e == 2 ? QStringLiteral("Simples Nacional")
                        : QStringLiteral("Nulo");
    };
    EnquadramentoClienteDescricao = descricao(EnquadramentoCliente);
    EnquadramentoFornecedorDescricao = descricao(EnquadramentoFornecedor);
    // "//" is what DataXml makes of an empty date. In that case the edit stays empty, as the load
    // cleared it, for the date to be typed.
    if (DataEmissao != u"//") {
        DataEmissaoEdit = DataEmissao;
        DataEmissaoEditHabilitada = false;
    }
}

// Titles -------------------------------------------------------------------

double TDeParaMotor::TotalAdiantamentos()
{
    double total = 0;
    const db::Bookmark marca = RxMTitulos.GetBookmark();
    for (RxMTitulos.First(); !RxMTitulos.Eof(); RxMTitulos.Next())
        if (RxMTitulos.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1)
            total += RxMTitulos.FieldByName(QStringLiteral("Valor")).AsFloat();
    if (RxMTitulos.BookmarkValid(marca))
        RxMTitulos.GotoBookmark(marca);
    return total;
}

void TDeParaMotor::CarregaAdiantamentosETitulos()
{
    // The document total is an XML number like every other ("100" is 100.00).
    nValotTotalNF = NumeroXml(ValorTotal).toFloat();
    // Advances come first because the ones chosen reduce what the ordinary titles have to cover.
    if (m_regras.Adiantamentos)
        OfereceAdiantamentos();
    const double adiantamentos = TotalAdiantamentos();
    // With a total of 1000 and advances of 1000 nothing is left to pay and no title is made; with
    // advances of 400 the layout goes on and receives the 400. A total of zero is let through on
    // purpose of the first test, since 0 <= 0 would otherwise always stop here.
    if (nValotTotalNF != 0 && nValotTotalNF <= adiantamentos)
        return;
    m_layout->CarregaTitulos(Informacoes(), *this, adiantamentos);
}

// Appends one ordinary title for the current issuer. Adiantamento is set to 0, which keeps the row
// out of TotalAdiantamentos.
void TDeParaMotor::AdicionaTitulo(const rtl::Variant& Valor, const QString& Numero,
                                  const rtl::Variant& Vencimento, int Aprovado)
{
    RxMTitulos.Append();
    RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).SetAsFloat(codFornec);
    RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetAsString(NomeEmitente);
    // The width comes from the bound layout's rules; a longer number loses its end.
    RxMTitulos.FieldByName(QStringLiteral("NumeroDuplicata"))
        .SetAsString(Numero.left(m_regras.LarguraNumeroDuplicata));
    RxMTitulos.FieldByName(QStringLiteral("Valor")).SetValue(Valor);
    RxMTitulos.FieldByName(QStringLiteral("Sequencial")).SetAsInteger(m_proximoTitulo++);
    RxMTitulos.FieldByName(QStringLiteral("DataVencimento")).SetValue(Vencimento);
    RxMTitulos.FieldByName(QStringLiteral("Aprovado")).SetAsInteger(Aprovado);
    RxMTitulos.FieldByName(QStringLiteral("Adiantamento")).SetAsInteger(0);
    RxMTitulos.Post();
}

// Makes the titles from the carrier's parcel rules. False means that no rule applies and no title
// was added, and sbTitulos is then left on; true means that the rules were used, even if every
// parcel came out as zero.
bool TDeParaMotor::CarregaTitulosFreteAutomatico(double adiantamentos)
{
    const auto q = AbreVerificaTransportadora();
    tela.sbTitulos = true;
    // The switch is read from the first row only, although the loop below goes through all of
    // them.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).AsInteger() != 1)
        return false;
    tela.sbTitulos = false;
    const double base = nValotTotalNF - adiantamentos;
    double parcelas = 0;
    const double emissao = rtl::StrToDateDef(DataEmissao, 0);
    for (q->First(); !q->Eof(); q->Next()) {
        const bool criterio =
            q->FieldByName(QStringLiteral("CRITERIO_APROVACAO_PARCELAS")).AsString() == u"S";
        const std::int64_t numero = q->FieldByName(QStringLiteral("NUMERO")).AsInteger();
        const std::int64_t ultima = q->FieldByName(QStringLiteral("ULTIMA_PARCELA")).AsInteger();
        double parcela;
        // Under this criterion the last parcel takes what the rounded ones left, so the sum
        // matches the base: for 100 in three parcels of 33.33 percent, the first two are 33.33 and
        // the last is 100 - 66.66 = 33.34. parcelas holds only the rows already visited, so the
        // last parcel must come after the others.
        if (criterio && numero == ultima) {
            parcela = rtl::RoundHalfAwayFromZero(base - parcelas, 2);
        } else {
            parcela = rtl::RoundHalfAwayFromZero(
                q->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat() * base / 100, 2);
            parcelas += parcela;
        }
        if (parcela <= 0)
            continue;
        const double dias = q->FieldByName(QStringLiteral("DIAS_VENCIMENTO")).AsFloat();
        // Dates are day numbers, so adding dias moves the due date: 15/03/2024 plus 30 is
        // 14/04/2024. Only the first of several parcels under the criterion is marked approved; a
        // single parcel, 1 of 1, is not.
        AdicionaTitulo(rtl::Variant(parcela), NumeroNota, rtl::Variant::fromDateTime(emissao + dias),
                       criterio && numero == 1 && ultima > 1 ? 1 : 0);
    }
    return true;
}

// Referenced documents -------------------------------------------------------

QString SQLBuscaNotaEntradaSaida()
{
    // Searches entry and exit notes by access key within one company. The union takes its column
    // names from the first SELECT, so the second must keep the same order. For entry notes, NVL
    // prefers the note's own document model to its category's.
    return QStringLiteral(
        "SELECT NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, NE.ESPECIE, NE.SERIE, NE.NOTA_ENTRADA "
        "DOCUMENTO,\n"
        "       NE.DATA_EMISSAO, NE.VALOR_TOTAL, NE.SITUACAO, M.CODIGO CODIGO_MODELO_DOCUMENTO,\n"
        "       'Entrada' TIPO_DOC\n"
        "  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
        "  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        "    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD M\n"
        "    ON M.ID_MODELO_DOCUMENTO_EFD = NVL(NE.ID_MODELO_DOCUMENTO_EFD, C.ID_MODELO_DOCUMENTO_EFD)\n"
        " WHERE NE.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NE.CHAVE_ACESSO_NFE = :CHAVE\n"
        "UNION ALL\n"
        "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA, NS.DATA_EMISSAO, "
        "NF.VALOR_TOTAL,\n"
        "       NF.SITUACAO, M.CODIGO, 'Saida'\n"
        "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
        "  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
        "  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = "
        "NF.ID_MODELO_DOCUMENTO_EFD\n"
        " WHERE NS.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NF.CHAVE_ACESSO = :CHAVE");
}

// Adds one row per call whether or not the key is known, and NotaNaoEncontrada tells the two cases
// apart. If the query returns several notes, the first is used.
void TDeParaMotor::AdicionaDocumentoReferenciado(const QString& Chave, const QString& EspecieNaoEncontrada)
{
    const auto q = AbreSQL(SQLBuscaNotaEntradaSaida(), {{"CODIGO_EMPRESA", CodigoEmpresa}, {"CHAVE", Chave}});
    db::MemDataset& d = RxMemoryDocRelacionados;
    const auto campo = [&d](const char* nome) -> db::Field& {
        return d.FieldByName(QString::fromUtf8(nome));
    };
    d.Append();
    campo("chaveacesso").SetAsString(Chave);
    if (!q->IsEmpty()) {
        const auto coluna = [&q](const char* nome) -> db::Field& {
            return q->FieldByName(QString::fromUtf8(nome));
        };
        campo("DataEmissao").SetAsString(coluna("DATA_EMISSAO").AsString());
        campo("serie").SetAsString(coluna("SERIE").AsString());
        campo("Nota").SetValue(coluna("DOCUMENTO").Value());
        campo("Mod").SetAsString(coluna("CODIGO_MODELO_DOCUMENTO").AsString());
        campo("Valor").SetAsString(coluna("VALOR_TOTAL").AsString());
        campo("especie").SetAsString(coluna("ESPECIE").AsString());
        campo("sequencial_nota").SetValue(coluna("SEQUENCIAL_NOTA").Value());
        campo("tipo_doc").SetAsString(coluna("TIPO_DOC").AsString());
        campo("situacao").SetAsString(coluna("SITUACAO").AsString());
        campo("NotaNaoEncontrada").SetAsInteger(0);
    } else {
        // What can be known is cut from the access key by 0-based position: model at 20, series at
        // 22, number at 25, so "000012345" there becomes 12345. A key too short to hold the number
        // gives 0. DataEmissao, Valor and situacao stay unset.
        campo("NotaNaoEncontrada").SetAsInteger(1);
        campo("serie").SetAsString(Chave.mid(22, 3));
        campo("Nota").SetAsFloat(rtl::StrToFloatDef(Chave.mid(25, 9), 0));
        campo("Mod").SetAsString(Chave.mid(20, 2));
        campo("especie").SetAsString(EspecieNaoEncontrada);
        campo("tipo_doc").SetAsString(QStringLiteral("Não Encon."));
        campo("sequencial_nota").SetAsFloat(0);
    }
    d.Post();
}
