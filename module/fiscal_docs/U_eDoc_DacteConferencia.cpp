/*
 * Prints a check copy of CT-e documents, marked across the page as having no fiscal value, with
 * one A4 sheet per CT-e and driver. TDacteConferencia opens a main query over a key list and lays
 * out two reports alike on it; m_manual, set by abre, decides which of them is shown or generated.
 * While a sheet prints, the detail band's event reopens three secondary queries for the current
 * CT-e, and these feed the subreports. abre therefore comes before gera and visualiza, which open
 * nothing themselves. VisualizaConferenciaCTe runs that sequence for the lists it is asked for.
 */
#include "module/fiscal_docs/U_eDoc_DacteConferencia.h"

#include "module/fiscal_docs/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_eDoc_Impressao.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioAuxiliares.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"

using namespace Qt::StringLiterals;

namespace {

using report::Alignment;
using report::Band;
using report::BandType;
using report::mmToUnits;

// One row per CT-e and driver; the insurer and the cargo quantity are the
// first found among the CT-e of key list 5.
constexpr char16_t SqlDacte[] =
    u"SELECT C.*, C.CFOP || ' - ' || NO.DESCRICAO CFOP_NATUREZA,\n"
    u"       DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_RAZAO_SOCIAL, 1, C.DESTINATARIO_RAZAO_SOCIAL, 3, "
    u"C.DESTINATARIO_RAZAO_SOCIAL, C.TOMADOR_RAZAO_SOCIAL) TOMADOR_NOME,\n"
    u"       DECODE(C.TOMADOR_PAPEL, 0, NVL(C.REMETENTE_CNPJ, C.REMETENTE_CPF), 1, NVL(C.DESTINATARIO_CNPJ, "
    u"C.DESTINATARIO_CPF), C.TOMADOR_CNPJ) TOMADOR_DOCUMENTO,\n"
    u"       NVL(C.REMETENTE_CNPJ, C.REMETENTE_CPF) REM_CNPJ_CPF, NVL(C.DESTINATARIO_CNPJ, "
    u"C.DESTINATARIO_CPF) "
    u"DEST_CNPJ_CPF,\n"
    u"       DECODE(C.MRODO_LOTACAO, 0, 'NÃO', 'SIM') MRODO_LOTACAO_TEXTO,\n"
    u"       DECODE(C.TIPO_CTE, 0, 'CT-e Normal', 1, 'Complemento de Valores', 2, 'Anulação de Valores', 3, "
    u"'Substitutivo') DESCRICAO_TIPO_CTE,\n"
    u"       DECODE(C.TIPO_SERVICO, 0, 'Normal', 1, 'Subcontratação', 2, 'Redespacho', 3, 'Redespacho "
    u"Intermediário', 4, 'Vinculado ao Multimodal') DESCRICAO_TIPO_SERVICO,\n"
    u"       DECODE(C.TOMADOR_PAPEL, 0, 'Remetente', 1, 'Destinatário', 2, 'Outros') DESCRICAO_TOMADOR,\n"
    u"       DECODE(C.FORMA_PAGAMENTO, 0, 'PAGO', 1, 'A PAGAR', 'OUTROS') DESCRICAO_PAGAMENTO,\n"
    u"       C.CIDADE_INI_XMUN || ' - ' || C.CIDADE_INI_UF ORIGEM_PRESTACAO,\n"
    u"       C.CIDADE_FIM_XMUN || ' - ' || C.CIDADE_FIM_UF DESTINO_PRESTACAO,\n"
    u"       '(' || C.ICMS_CST || ') ' || ST.DESCRICAO DESCRICAO_CST_ICMS,\n"
    u"       E.RAZAO_SOCIAL NOME_EMPRESA, E.ENDERECO || ',' || E.BAIRRO || ', ' || E.CIDADE || '-' || E.UF "
    u"LOGRADOURO_EMPRESA,\n"
    u"       E.TELEFONE FONE_EMPRESA, E.CEP CEP_EMPRESA, 0 VALOR_ICMS_ST,\n"
    u"%SEGURO%"
    u"       (SELECT REPLACE(TO_CHAR(MIN(G.QUANTIDADE), 'FM9999999990.0000'), '.', ',') FROM "
    u"KORDA_FIS.CTE_CARGA G\n"
    u"         WHERE G.ID_CTE = C.ID_CTE AND NVL(C.TIPO_CTE, 0) IN (0, 3)\n"
    u"           AND G.ID_CTE_CARGA = (SELECT MIN(G2.ID_CTE_CARGA) FROM KORDA_FIS.CTE_CARGA G2\n"
    u"                                  JOIN KORDA_FIS.CTE C2 ON C2.ID_CTE = G2.ID_CTE AND NVL(C2.TIPO_CTE, "
    u"0) IN "
    u"(0, 3)\n"
    u"                                 WHERE G2.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE "
    u"= 5))) "
    u"Q_CARGA,\n"
    u"       VP.CNPJ_FORNECEDOR, VP.NUMERO_COMPROVANTE, VP.CNPJ_PAGAMENTO CNPJ_RESPONSAVEL,\n"
    u"       M.NOME NOME_MOTORISTA, M.CPF CPF_MOTORISTA, M.ID_CTE_MOTORISTA\n"
    u"  FROM KORDA_FIS.CTE C\n"
    u"  JOIN KORDA_FIS.CTE_MOTORISTA M ON M.ID_CTE = C.ID_CTE\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.NATUREZA_OPERACAO NO ON NO.CODIGO_NATUREZA_OPERACAO = C.CFOP\n"
    u"  LEFT JOIN KORDA_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = C.ICMS_CST\n"
    u"  LEFT JOIN KORDA_FIS.CTE_VALE_PEDAGIO VP ON VP.ID_CTE = C.ID_CTE\n"
    u" WHERE C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN\n"
    u"                     WHERE CHAVE = DECODE(:manual, 1, 25, 5))\n"
    u" ORDER BY C.SERIE, C.NUMERO_DOCUMENTO, C.ID_CTE, M.ID_CTE_MOTORISTA";

// The insurer's columns, from the first insurance row of the CT-e of key list 5.
QString colunasSeguro()
{
    // Builds four scalar subqueries from one template, to stand in for %SEGURO% in SqlDacte. The
    // inner MIN finds the lowest ID_CTE_SEGURO over list 5, and the outer condition ties it to the
    // current CT-e, so a CT-e that does not own that row gets nulls. MIN around each expression
    // makes the subquery yield exactly one value, null when no row matches.
    QString r;
    // The first element is the SQL expression, the second the column name that cria prints, so a
    // column renamed here has to be renamed there too.
    for (const auto& [expressao, nome] :
         {std::pair{u"MIN(S.NOME_SEGURADORA)", u"NOME_SEGURADORA"},
          std::pair{u"DECODE(MIN(S.RESPONSAVEL_SEGURO), 0, 'Remetente', 1, 'Expedidor', 2, 'Recebedor', 3, "
                    u"'Destinatário', 4, 'Emitente do CT-e', 5, 'Tomador de Serviço')",
                    u"RESPONSAVEL"},
          std::pair{u"MIN(S.NUMERO_APOLICE)", u"NUMERO_APOLICE"},
          std::pair{u"MIN(S.NUMERO_AVERBACAO)", u"NUMERO_AVERBACAO"}})
        r += u"       (SELECT "_s + QString::fromUtf16(expressao) +
             u" FROM KORDA_FIS.CTE_SEGURO S WHERE S.ID_CTE = C.ID_CTE\n"
             u"           AND S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM KORDA_FIS.CTE_SEGURO S2\n"
             u"                                   WHERE S2.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN "
             u"WHERE CHAVE = 5))) "_s +
             QString::fromUtf16(nome) + u",\n"_s;
    // Each piece ends in a comma, the last one included, because the placeholder stands in the
    // middle of the select list with another column after it.
    return r;
}

// One row per document carried. With an access key the type is NFe, and DESC_DOC_NFE shows the key
// and the number cut out of it: characters 26 to 34, where the 44-digit NF-e key holds the nine
// digits of the document number. Without a key DESC_DOC_NFE is null and the type is NF.
constexpr char16_t SqlDocumentos[] =
    u"SELECT D.ID_CTE_DOCUMENTO,\n"
    u"       DECODE(D.NFE_CHAVE_ACESSO, NULL, NULL, 'CHAVE: ' || D.NFE_CHAVE_ACESSO || ' NF ' || "
    u"SUBSTR(D.NFE_CHAVE_ACESSO, 26, 9)) DESC_DOC_NFE,\n"
    u"       DECODE(D.NFE_CHAVE_ACESSO, NULL, 'NF', 'NFe') TP_DOC, D.RETIRADA_CNPJ,\n"
    u"       D.SERIE || '/' || D.NUMERO DESC_NF, D.NFE_CHAVE_ACESSO\n"
    u"  FROM KORDA_FIS.CTE_DOCUMENTO D\n"
    u" WHERE D.ID_CTE = :id_cte\n"
    u" ORDER BY D.ID_CTE_DOCUMENTO";

// The components, then the tariff: the total of the components over the
// cargo quantity of units '01' (in tonnes) and '02'.
constexpr char16_t SqlServicos[] =
    u"SELECT M.NOME DESCRICAO_TIPO_DESPESA, S.VALOR, 1 ORDEM\n"
    u"  FROM KORDA_FIS.CTE_SERVICO_COMPONENTE S\n"
    u"  LEFT JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = S.CODIGO_MATERIAL\n"
    u" WHERE S.ID_CTE = :id_cte\n"
    u"UNION ALL\n"
    u"SELECT 'TARIFA', NVL(SUM(DECODE(G.QUANTIDADE, 0, 0, NULL, 0,\n"
    u"           (SELECT SUM(S.VALOR) FROM KORDA_FIS.CTE_SERVICO_COMPONENTE S WHERE S.ID_CTE = :id_cte)\n"
    u"           / DECODE(G.CODIGO_UNIDADE_MEDIDA, '01', G.QUANTIDADE / 1000, G.QUANTIDADE))), 0), 2\n"
    u"  FROM (SELECT CODIGO_UNIDADE_MEDIDA, SUM(QUANTIDADE) QUANTIDADE FROM KORDA_FIS.CTE_CARGA\n"
    u"         WHERE ID_CTE = :id_cte AND CODIGO_UNIDADE_MEDIDA IN ('01', '02')\n"
    u"         GROUP BY CODIGO_UNIDADE_MEDIDA) G\n"
    u" ORDER BY 3";

// '00' is shown as a trailer; any other code, null included, counts as traction. Sorting the code
// in descending order puts the '00' rows after the higher codes, so the tractor is listed before
// its trailers.
constexpr char16_t SqlTransportador[] =
    u"SELECT DECODE(V.TIPO_RODADO, '00', 'Reboque', 'Tração') TIPO_VEICULO, V.PLACA_VEICULO, V.UF,\n"
    u"       V.PROPRIETARIO_RNTRC RNTRC_PROPRIETARIO\n"
    u"  FROM KORDA_FIS.CTE_VEICULO V\n"
    u" WHERE V.ID_CTE = :id_cte\n"
    u" ORDER BY V.TIPO_RODADO DESC, V.PLACA_VEICULO, V.UF, V.PROPRIETARIO_RNTRC";

// Feeds the names of the controls made by the helpers. It runs on across bands, both reports and
// later objects and is not set back, so a numbered name differs from one object to the next and is
// no use for a lookup. The controls that are looked up, ppImageDacte and ppLabelPagina, have fixed
// names for that reason.
int contador = 0;

// Bold unless told otherwise. Position and width are in millimetres, but the height is computed
// straight in report units from the font size: 6 pt gives 11, 16 pt gives 26.
report::Label& rotuloDacte(Band& b, const QString& texto, double x, double y, double w = 40,
                           double pontos = 6, bool negrito = true)
{
    auto& l = b.add<report::Label>(u"ppLabelDacte"_s + QString::number(++contador),
                                   {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    l.text = texto;
    l.font = FonteRelatorio(pontos, negrito);
    return l;
}

// Same units as rotuloDacte, but in regular type. The running number keeps the name distinct when
// a field is placed more than once. Callers use the returned reference to change font, mask or
// wrapping after these defaults are set.
report::DataText& dado(Band& b, const QString& campo, double x, double y, double w = 50, double pontos = 7,
                       Alignment alinhamento = Alignment::Left, const QString& mascara = {})
{
    auto& d = b.add<report::DataText>(u"ppDBDacte"_s + campo + u'_' + QString::number(++contador),
                                      {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    d.field = campo;
    d.font = FonteRelatorio(pontos);
    d.alignment = alinhamento;
    d.mask = mascara;
    return d;
}

void caixaDacte(Band& b, double x, double y, double w, double h)
{
    auto& s = b.add<report::ShapeControl>(u"ppShapeDacte"_s + QString::number(++contador),
                                          {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)});
    s.shape = report::ShapeKind::Rectangle;
}

// Position in millimetres on the band, not relative to the party's box.
struct Campo {
    const char16_t* nome;
    double x, y, w;
};

// A party's box: its caption, the address captions and its fields.
void parte(Band& b, const char16_t* titulo, double x, double y, std::initializer_list<Campo> campos)
{
    // The size is fixed at 98 by 23 mm, so two boxes fit side by side in 197 mm, the second
    // starting at 99.
    caixaDacte(b, x, y, 98, 23);
    rotuloDacte(b, QString::fromUtf16(titulo), x + 0.5, y + 1.3, 18);
    // Four captions follow from y + 6.1 in steps of 4.2: a box at 80.2 gets them at 86.3, 90.5,
    // 94.7 and 98.9. The fields bring their own positions, so a change of the step or of the box's
    // y has to be repeated in the lists that cria passes.
    double linha = y + 6.1;
    for (const char16_t* r : {u"ENDEREÇO:", u"MUNICÍPIO:", u"CNPJ/CPF:", u"UF:"}) {
        rotuloDacte(b, QString::fromUtf16(r), x + 0.5, linha, 14);
        linha += 4.2;
    }
    for (const Campo& c : campos)
        dado(b, QString::fromUtf16(c.nome), c.x, c.y, c.w);
}

} // namespace

// Returns the configured portal, or a built-in public default when the setting is empty. cria
// reads it while building the layout, so a changed setting appears only in objects created
// afterwards.
QString PortalConsultaCTe()
{
    const QString portal = Configuracao("KORDA_PORTAL_CTE", u"eDoc/PortalConsultaCTe"_s);
    return portal.isEmpty() ? u"www.cte.fazenda.gov.br/portal"_s : portal;
}

// Prepares everything except the data; no query is opened here. The order matters: each row source
// is made from its query and cria hands the sources to the reports, so the queries come first,
// then the sources, then the layouts.
TDacteConferencia::TDacteConferencia(db::Database* banco)
    : Q_DacteConferencia(std::make_unique<db::Query>(banco))
    , Q_DocDacte(std::make_unique<db::Query>(banco))
    , Q_ServicoDacte(std::make_unique<db::Query>(banco))
    , Q_DacteTransportador(std::make_unique<db::Query>(banco))
    , DacteConferencia(std::make_unique<report::Report>())
    , ppRCT(std::make_unique<report::Report>())
{
    // The placeholder is not SQL, so it has to be replaced before the query is opened.
    Q_DacteConferencia->SQL.SetText(QString::fromUtf16(SqlDacte).replace(u"%SEGURO%"_s, colunasSeguro()));
    // Attached before the first Open, so the number formats are set each time abre opens the
    // query.
    Q_DacteConferencia->AfterOpen = [this](db::Dataset&) { Q_DacteConferenciaAfterOpen(); };
    Q_DocDacte->SQL.SetText(QString::fromUtf16(SqlDocumentos));
    Q_ServicoDacte->SQL.SetText(QString::fromUtf16(SqlServicos));
    Q_DacteTransportador->SQL.SetText(QString::fromUtf16(SqlTransportador));
    m_dacte = std::make_unique<report::DatasetRowSource>(*Q_DacteConferencia);
    m_documentos = std::make_unique<report::DatasetRowSource>(*Q_DocDacte);
    m_servicos = std::make_unique<report::DatasetRowSource>(*Q_ServicoDacte);
    m_transportador = std::make_unique<report::DatasetRowSource>(*Q_DacteTransportador);
    // The two layouts differ in name and title alone. They share one row source, so whichever is
    // printed shows the rows of the last abre.
    cria(*DacteConferencia, u"DacteConferencia"_s);
    cria(*ppRCT, u"ppRCT"_s);
}

TDacteConferencia::~TDacteConferencia() = default;

// Opens the main query on one of the two key lists and tells whether it found a row. The lists are
// rows of KORDA.CLAUSULA_IN and have to be filled before the call. m_manual is set even when
// nothing is found, so relatorio follows the last list asked for.
bool TDacteConferencia::abre(bool manual)
{
    m_manual = manual;
    // Closed first so that Open runs the query again with the new parameter instead of keeping the
    // rows of the list before.
    Q_DacteConferencia->Close();
    // 1 makes the query read key list 25, 0 makes it read list 5.
    Q_DacteConferencia->ParamByName(u"manual"_s).SetAsInteger(manual ? 1 : 0);
    Q_DacteConferencia->Open();
    return !Q_DacteConferencia->IsEmpty();
}

// The answer can change with each abre, so ask again after it and do not keep the reference as the
// current report.
report::Report& TDacteConferencia::relatorio()
{
    return m_manual ? *ppRCT : *DacteConferencia;
}

// Renders the report without a preview. Call abre first and go on when it returned true, since the
// rows come from there.
report::Document TDacteConferencia::gera()
{
    return report::generate(relatorio());
}

void TDacteConferencia::visualiza(QWidget* dono)
{
    TF_Preview preview(dono);
    preview.Execute(relatorio());
}

// Goes through the lists in a fixed order, 5 for `conferencia` and then 25 for `manual`. One
// object serves both passes, the second replacing the rows of the first. With both flags false
// nothing is opened or shown.
void VisualizaConferenciaCTe(EdocManagerCore& nucleo, bool conferencia, bool manual, QWidget* dono)
{
    TDacteConferencia dacte(nucleo.banco());
    // Set once before the loop, so the count goes on from the first list to the second.
    dacte.contadorPaginas = 0;
    for (const bool lista25 : {false, true}) {
        // The flag is tested before abre, so a list that was not asked for costs no query. An
        // empty list is passed over without a preview.
        if (!(lista25 ? manual : conferencia) || !dacte.abre(lista25))
            continue;
        // Declared before the buttons are switched off and living until the end of the pass, so
        // its destructor also runs when the preview throws. It stands after the test above, so a
        // skipped list does not touch the buttons.
        const TReabilitaBotoesEdoc reabilita{nucleo};
        nucleo.habilitarBotoes(false);
        dacte.visualiza(dono);
    }
}

// Runs after each Open, when the result's fields can be looked up, and gives these amounts and
// rates two decimals with digit grouping. A column that is not found is passed over.
void TDacteConferencia::Q_DacteConferenciaAfterOpen()
{
    for (const char16_t* campo : {u"ICMS_BASE_CALCULO", u"ICMS_ALIQUOTA", u"ICMS_ALIQUOTA_REDUCAO",
                                  u"ICMS_VALOR", u"VALOR_TOTAL_CARGA", u"CTESUB_VALOR_DOCUMENTO",
                                  u"VALOR_PRESTACAO_SERV_RECEBER", u"VALOR_PRESTACAO_SERVICO_TOTAL"})
        if (db::Field* f = Q_DacteConferencia->FindField(QString::fromUtf16(campo)))
            f->DisplayFormat = u"#,0.00"_s;
}

// Draws one complete sheet in a single detail band at fixed positions; the constructor calls it
// once per report. Moving an area means moving its box, captions and fields alike, as they share
// no common origin.
void TDacteConferencia::cria(report::Report& r, const QString& nome)
{
    r.name = nome;
    r.title = nome == u"ppRCT" ? u"RCT de Conferência"_s : u"DACTE de Conferência"_s;
    r.page.paper = QPageSize::A4;
    // Leaves 197.3 by 284.3 mm on A4: the boxes reach 197 mm across, and the detail band is 283 mm
    // high.
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = FonteRelatorio(7);
    r.setSource(m_dacte.get());
    // Has no height and holds no controls; it is there for its event, which sets up the logo and
    // the sheet number of the page.
    Band& cab = r.addBand(BandType::PageHeader, u"ppHeaderBand1"_s, 0);
    // Refers to the report object itself, which a unique_ptr member holds, so the reference stays
    // good after cria returns. It is passed on because both reports have controls of the same
    // names.
    cab.beforePrint = [this, &r](report::BandEvent&) { ppHeaderBand1BeforePrint(r); };
    // Added before the driver's group and so the outer one. SqlDacte sorts by series, number,
    // ID_CTE and ID_CTE_MOTORISTA; without that order a group could open twice.
    r.addGroup(u"ppGroupCTe"_s, u"ID_CTE"_s).newPage = true;
    // Each driver of a CT-e gets its own sheet.
    r.addGroup(u"ppGroupMotorista"_s, u"ID_CTE_MOTORISTA"_s).newPage = true;

    // At 283 mm the band takes nearly the whole page, so a second row could not share it.
    Band& d = r.addBand(BandType::Detail, u"ppDetailBand4"_s, mmToUnits(283.0));
    // Runs before the band prints, which gives the subreports the rows of the right CT-e in time.
    d.beforePrint = [this](report::BandEvent&) { ppDetailBand4BeforePrint(); };

    // Issuer and title.
    caixaDacte(d, 0, 0.8, 66, 38);
    // The header's event finds the logo by this name, so a new name here has to be repeated there.
    auto& logo = d.add<report::ImageControl>(
        u"ppImageDacte"_s, {mmToUnits(1.3), mmToUnits(1.9), mmToUnits(27.3), mmToUnits(25.1)});
    logo.mode = report::ImageMode::Proportional;
    dado(d, u"NOME_EMPRESA"_s, 29.4, 2.1, 36, 10).font = FonteRelatorio(10, true);
    auto& endereco = dado(d, u"LOGRADOURO_EMPRESA"_s, 29.4, 14.6, 36, 7, Alignment::Center);
    endereco.font = FonteRelatorio(7, true);
    // The query joins street, district, city and state into one text, which needs several lines in
    // a width of 36 mm.
    endereco.wordWrap = true;
    rotuloDacte(d, u"Telefone"_s, 29.1, 31.7, 20);
    dado(d, u"FONE_EMPRESA"_s, 29.1, 34.7, 20);
    rotuloDacte(d, u"CEP"_s, 50.5, 31.7, 14);
    dado(d, u"CEP_EMPRESA"_s, 50.5, 34.7, 15);
    rotuloDacte(d, u"DACTE"_s, 103.7, 1.9, 30, 16);
    rotuloDacte(d, u"Documento Auxiliar de Conhecimento Transporte Eletrônico"_s, 68.0, 9.0, 90, 7);
    rotuloDacte(d, u"MODAL"_s, 165.0, 1.9, 30, 10, false);
    rotuloDacte(d, u"RODOVIÁRIO"_s, 160.0, 7.5, 35, 16, false);

    // Identification and key.
    caixaDacte(d, 66.5, 15.9, 130, 11);
    for (const auto& [texto, x] :
         {std::pair{u"MODELO", 68.3}, std::pair{u"SÉRIE", 82.8}, std::pair{u"NÚMERO", 97.1},
          std::pair{u"FL", 119.9}, std::pair{u"DATA/HORA EMISSÃO", 130.4},
          std::pair{u"INSC. SUFRAMA DESTINATÁRIO", 165.0}})
        rotuloDacte(d, QString::fromUtf16(texto), x, 17.5, 30);
    dado(d, u"MODELO_DOCUMENTO_FISCAL"_s, 68.3, 21.4, 12, 7, Alignment::Center);
    dado(d, u"SERIE"_s, 82.8, 21.4, 12, 7, Alignment::Center);
    dado(d, u"NUMERO_DOCUMENTO"_s, 97.1, 21.4, 20);
    // Left without text here: the header's event finds it by name and writes the sheet number.
    auto& folha =
        d.add<report::Label>(u"ppLabelPagina"_s, {mmToUnits(119.9), mmToUnits(21.4), mmToUnits(9), 12});
    folha.font = FonteRelatorio(7);
    // In this notation nn stands for the minutes, as mm is the month.
    dado(d, u"DATA_EMISSAO"_s, 130.4, 21.4, 32, 7, Alignment::Center).mask = u"dd/mm/yyyy hh:nn:ss"_s;
    caixaDacte(d, 66.5, 27.3, 130, 30);
    rotuloDacte(d, u"CHAVE DE ACESSO"_s, 67.5, 28.3, 40, 8);
    dado(d, u"CHAVE_ACESSO"_s, 67.5, 32.3, 127.8, 12, Alignment::Center);
    rotuloDacte(d, u"Consulta de autenticidade no portal nacional do CT-e, no site da"_s, 68.8, 43.4, 127,
                11);
    rotuloDacte(d, u"SEFAZ Autorizadora,  ou em "_s + PortalConsultaCTe(), 68.8, 51.1, 127, 11);

    // The CT-e.
    for (const auto& [texto, x, y] :
         {std::tuple{u"TIPO DO CTe", 2.6, 41.9}, std::tuple{u"TIPO DO SERVIÇO", 35.7, 41.9},
          std::tuple{u"TOMADOR DO SERVIÇO", 2.6, 52.0}, std::tuple{u"FORMA DE PAGAMENTO", 35.7, 51.0},
          std::tuple{u"CFOP - NATUREZA DE OPERAÇÃO", 2.6, 62.2}})
        rotuloDacte(d, QString::fromUtf16(texto), x, y, 32);
    dado(d, u"DESCRICAO_TIPO_CTE"_s, 2.6, 45.2, 32);
    dado(d, u"DESCRICAO_TIPO_SERVICO"_s, 35.7, 45.5, 30);
    dado(d, u"DESCRICAO_TOMADOR"_s, 2.6, 55.3, 32);
    dado(d, u"DESCRICAO_PAGAMENTO"_s, 35.7, 54.2, 30);
    dado(d, u"CFOP_NATUREZA"_s, 2.6, 65.4, 190);

    // Route and parties.
    rotuloDacte(d, u"ORIGEM DA PRESTAÇÃO"_s, 2.6, 72.5, 60);
    rotuloDacte(d, u"DESTINO DA PRESTAÇÃO"_s, 100.5, 72.5, 60);
    dado(d, u"ORIGEM_PRESTACAO"_s, 2.6, 75.4, 95, 10);
    dado(d, u"DESTINO_PRESTACAO"_s, 100.5, 75.4, 95, 10);
    // The fields' heights are chosen to meet the captions that parte draws: 86.3, 90.5, 94.7 and
    // 99.0 beside captions at 86.3, 90.5, 94.7 and 98.9.
    parte(d, u"REMETENTE:", 0, 80.2,
          {{u"REMETENTE_RAZAO_SOCIAL", 19.1, 81.5, 78},
           {u"REMETENTE_LOGRADOURO", 19.1, 86.3, 78},
           {u"REMETENTE_CIDADE", 19.1, 90.5, 50},
           {u"REMETENTE_CEP", 73.3, 90.5, 24},
           {u"REM_CNPJ_CPF", 19.1, 94.7, 50},
           {u"REMETENTE_INSCRICAO_ESTADUAL", 71.7, 94.7, 26},
           {u"REMETENTE_UF", 7.7, 99.0, 8},
           {u"REMETENTE_PAIS", 26.2, 99.0, 40},
           {u"REMETENTE_FONE", 73.6, 99.0, 24}});
    parte(d, u"DESTINATÁRIO:", 99, 80.2,
          {{u"DESTINATARIO_RAZAO_SOCIAL", 120.1, 81.5, 76},
           {u"DESTINATARIO_LOGRADOURO", 120.1, 86.3, 76},
           {u"DESTINATARIO_CIDADE", 120.1, 90.5, 50},
           {u"DESTINATARIO_CEP", 171.2, 90.5, 25},
           {u"DEST_CNPJ_CPF", 120.1, 95.0, 48},
           {u"DESTINATARIO_INSCRI_ESTADUAL", 170.1, 95.0, 26},
           {u"DESTINATARIO_UF", 105.8, 99.2, 8},
           {u"DESTINATARIO_PAIS", 127.0, 99.2, 40},
           {u"DESTINATARIO_FONE", 171.2, 99.2, 25}});
    parte(d, u"EXPEDIDOR:", 0, 103.5,
          {{u"EXPEDIDOR_RAZAO_SOCIAL", 23.0, 104.5, 74},
           {u"EXPEDIDOR_ENDERECO", 23.0, 109.3, 74},
           {u"EXPEDIDOR_CIDADE", 23.0, 113.8, 50},
           {u"EXPEDIDOR_CEP", 74.3, 113.8, 23},
           {u"EXPEDIDOR_CNPJ", 23.0, 117.7, 48},
           {u"EXPEDIDOR_INSCRICAO_ESTADUAL", 72.8, 117.7, 25},
           {u"EXPEDIDOR_UF", 7.7, 122.0, 8},
           {u"EXPEDIDOR_PAIS", 28.8, 122.0, 40},
           {u"EXPEDIDOR_FONE", 73.0, 122.0, 24}});
    parte(d, u"RECEBEDOR:", 99, 103.5,
          {{u"RECEBEDOR_RAZAO_SOCIAL", 120.7, 104.8, 76},
           {u"RECEBEDOR_ENDERECO", 120.7, 109.5, 76},
           {u"RECEBEDOR_CIDADE", 120.7, 114.0, 50},
           {u"RECEBEDOR_CEP", 172.0, 114.0, 24},
           {u"RECEBEDOR_CNPJ", 120.7, 118.0, 48},
           {u"RECEBEDOR_INSCRICAO_ESTADUAL", 170.4, 118.0, 26},
           {u"RECEBEDOR_UF", 105.3, 122.2, 8},
           {u"RECEBEDOR_PAIS", 126.5, 122.2, 40},
           {u"RECEBEDOR_FONE", 170.7, 122.2, 26}});
    // Drawn without parte, whose fixed height of 23 mm and four captions do not suit this box of
    // 11.5 mm.
    caixaDacte(d, 0, 126.7, 197, 11.5);
    rotuloDacte(d, u"TOMADOR DE SERVIÇO:"_s, 0.5, 127.5, 28);
    dado(d, u"TOMADOR_NOME"_s, 28.3, 127.5, 70);
    dado(d, u"TOMADOR_CIDADE"_s, 115.4, 127.5, 50);
    dado(d, u"TOMADOR_CEP"_s, 167.7, 127.5, 28);
    dado(d, u"TOMADOR_LOGRADOURO"_s, 19.6, 131.2, 90);
    dado(d, u"TOMADOR_UF"_s, 135.5, 131.2, 10);
    dado(d, u"TOMADOR_PAIS"_s, 154.3, 131.2, 40);
    dado(d, u"TOMADOR_DOCUMENTO"_s, 19.6, 135.2, 46);
    dado(d, u"TOMADOR_INSCRICAO_ESTADUAL"_s, 68.0, 135.2, 40);
    dado(d, u"TOMADOR_TELEFONE"_s, 110.1, 135.2, 40);

    // Cargo, insurer, components, values and tax.
    caixaDacte(d, 0, 138.4, 197, 19.5);
    rotuloDacte(d, u"PRODUTO PREDOMINANTE"_s, 2.6, 139.5, 60);
    rotuloDacte(d, u"VALOR TOTAL DA MERCADORIA"_s, 142.9, 139.5, 50);
    dado(d, u"PRODUTO_PREDOMINANTE"_s, 2.6, 142.9, 120);
    dado(d, u"VALOR_TOTAL_CARGA"_s, 142.9, 142.9, 52, 7, Alignment::Right, u"#,0.00;-#,0.00"_s);
    rotuloDacte(d, u"NOME DA SEGURADORA:"_s, 124.6, 148.4, 26);
    dado(d, u"NOME_SEGURADORA"_s, 151.1, 148.4, 45, 6);
    // Arrives as text that SqlDacte has already formatted with four decimals and a comma, 1234.5
    // as 1234,5000, so it takes no mask. It is null for a CT-e whose type is neither 0 nor 3.
    dado(d, u"Q_CARGA"_s, 1.9, 153.2, 30, 7, Alignment::Center);
    dado(d, u"RESPONSAVEL"_s, 124.6, 154.5, 20, 6);
    dado(d, u"NUMERO_APOLICE"_s, 146.1, 154.5, 22, 6, Alignment::Right);
    dado(d, u"NUMERO_AVERBACAO"_s, 170.4, 154.5, 26, 6);
    rotuloDacte(d, u"COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"_s, 2.0, 159.0, 120, 8);
    auto& servicos = d.add<report::SubReport>(u"ppSubReportServicos"_s,
                                              {0, mmToUnits(163.8), mmToUnits(60), mmToUnits(8)});
    // The last row is the tariff, which SqlServicos sorts behind the components. Components of
    // 500.00 over 2500 of unit '01' give 500 / (2500 / 1000) = 200.00. When both units occur their
    // results are added, and a null or zero quantity counts as 0 instead of being divided by.
    servicos.report().setSource(m_servicos.get());
    Band& sCab = servicos.report().addBand(BandType::Title, u"ppTitleBandServicos"_s, mmToUnits(3));
    rotuloDacte(sCab, u"NOME"_s, 0.3, 0, 15);
    rotuloDacte(sCab, u"VALOR"_s, 17.2, 0, 15);
    Band& sLinha = servicos.report().addBand(BandType::Detail, u"ppDetailBandServicos"_s, mmToUnits(2.8));
    // A long name wraps within its 16 mm instead of running into the value, which starts at 17.2.
    dado(sLinha, u"DESCRICAO_TIPO_DESPESA"_s, 0.3, 0, 16, 5).wordWrap = true;
    dado(sLinha, u"VALOR"_s, 17.2, 0, 20, 5, Alignment::Right, u"#,0.00;-#,0.00"_s);
    rotuloDacte(d, u"VALOR TOTAL DO SERVIÇO"_s, 2.0, 174.4, 50);
    // The bold font replaces the regular one that dado has just set, through the reference it
    // returns.
    dado(d, u"VALOR_PRESTACAO_SERVICO_TOTAL"_s, 58.2, 174.4, 30, 7, Alignment::Right, u"#,0.00;-#,0.00"_s)
        .font = FonteRelatorio(7, true);
    rotuloDacte(d, u"VALOR A RECEBER"_s, 100.0, 174.4, 40);
    dado(d, u"VALOR_PRESTACAO_SERV_RECEBER"_s, 152.1, 174.4, 40, 7, Alignment::Right, u"#,0.00;-#,0.00"_s)
        .font = FonteRelatorio(7, true);
    rotuloDacte(d, u"INFORMAÇÕES RELATIVAS AO IMPOSTO"_s, 2.0, 178.5, 80, 8);
    for (const auto& [texto, x] :
         {std::pair{u"SITUAÇÃO TIRBUTÁRIA", 2.1}, std::pair{u"BASE DE CÁLCULO", 87.8},
          std::pair{u"ALÍQ.ICMS", 112.2}, std::pair{u"VALOR ICMS", 129.1},
          std::pair{u"% RED.BC.CALC.", 153.7}, std::pair{u"ICMST ST", 176.7}})
        rotuloDacte(d, QString::fromUtf16(texto), x, 182.5, 22);
    dado(d, u"DESCRICAO_CST_ICMS"_s, 2.1, 185.5, 84);
    // These x positions repeat those of the captions above, so a column has to be moved in both
    // lists. VALOR_ICMS_ST is a constant 0 in the query.
    for (const auto& [campo, x] :
         {std::pair{u"ICMS_BASE_CALCULO", 87.8}, std::pair{u"ICMS_ALIQUOTA", 112.2},
          std::pair{u"ICMS_VALOR", 129.1}, std::pair{u"ICMS_ALIQUOTA_REDUCAO", 153.7},
          std::pair{u"VALOR_ICMS_ST", 176.7}})
        dado(d, QString::fromUtf16(campo), x, 185.5, 20, 7, Alignment::Right, u"#,0.00;-#,0.00"_s);

    // The documents carried.
    auto& documentos = d.add<report::SubReport>(u"ppSubReportDocumentos"_s,
                                                {0, mmToUnits(194.7), mmToUnits(197), mmToUnits(5)});
    // Reads Q_DocDacte, which the detail band's event reopens for the CT-e of the sheet.
    documentos.report().setSource(m_documentos.get());
    Band& dCab = documentos.report().addBand(BandType::Title, u"ppTitleBandDocumentos"_s, mmToUnits(3));
    rotuloDacte(dCab, u"TP DOC."_s, 1.6, 0, 12);
    rotuloDacte(dCab, u"CNPJ/CPF EMITENTE"_s, 14.6, 0, 38);
    rotuloDacte(dCab, u"SÉRIE/NRO. DOCUMENTO"_s, 55.0, 0, 38);
    Band& dLinha = documentos.report().addBand(BandType::Detail, u"ppDetailBand6"_s, mmToUnits(3));
    dado(dLinha, u"TP_DOC"_s, 1.6, 0, 12, 6);
    auto& cnpj = dado(dLinha, u"RETIRADA_CNPJ"_s, 14.6, 0, 38, 6);
    auto& nf = dado(dLinha, u"DESC_NF"_s, 55.0, 0, 38, 6);
    // Starts at the same x as the CNPJ and runs across the series and number, so the two forms
    // must not be visible together.
    auto& chave = dado(dLinha, u"DESC_DOC_NFE"_s, 14.6, 0, 120, 6);
    // Documents detail band: an NF-e shows only its key line.
    dLinha.beforePrint = [&cnpj, &nf, &chave](report::BandEvent& e) {
        // Empty text means a document without a key, which prints its CNPJ and series/number
        // instead. Visibility is assigned both ways on each row, as it would otherwise carry over
        // from the document before.
        const bool semChave = e.value(u"NFE_CHAVE_ACESSO"_s).toString().isEmpty();
        cnpj.visible = nf.visible = semChave;
        chave.visible = !semChave;
    };

    // Observations and the road modal.
    rotuloDacte(d, u"OBSERVAÇÕES"_s, 1.3, 200.8, 40, 8);
    auto& obs = dado(d, u"OBSERVACOES_GERAIS"_s, 1.3, 204.5, 195, 6);
    obs.wordWrap = true;
    // Lets the field grow beyond its one-line height when the wrapped text needs more.
    obs.stretch = true;
    rotuloDacte(d, u"INFORMAÇÕES ESPECÍFICAS DO MODAL RODOVIÁRIO - CARGA FRACIONADA"_s, 1.3, 214.5, 150, 8);
    for (const auto& [texto, x] : {std::pair{u"RNTC DA EMPRESA", 2.6}, std::pair{u"CIOT", 39.7},
                                   std::pair{u"LOTAÇÃO", 63.2}, std::pair{u"DATA PREVISTA DE ENTREGA", 78.1}})
        rotuloDacte(d, QString::fromUtf16(texto), x, 219.5, 30);
    dado(d, u"MRODO_RNTRC"_s, 2.6, 222.8, 35);
    dado(d, u"REGISTRO_CIOT"_s, 39.7, 222.8, 22);
    dado(d, u"MRODO_LOTACAO_TEXTO"_s, 63.2, 222.8, 14, 7, Alignment::Center);
    dado(d, u"MRODO_DATA_PREVISAO_ENTREGA"_s, 78.1, 223.0, 30, 7, Alignment::Center).mask = u"dd/mm/yyyy"_s;
    rotuloDacte(d, u"ESSE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE"_s, 112.0, 219.5, 85,
                6, false);
    rotuloDacte(d, u"RODOVIÁRIO EM VIGOR"_s, 112.0, 222.5, 85, 6, false);
    rotuloDacte(d, u"IDENTIFICAÇÃO DO CONJUTO DO TRANSPORTADOR"_s, 1.3, 227.5, 100);
    auto& veiculos = d.add<report::SubReport>(
        u"ppSubReportTransportador"_s, {mmToUnits(1.3), mmToUnits(231.0), mmToUnits(70), mmToUnits(5)});
    veiculos.report().setSource(m_transportador.get());
    Band& vCab = veiculos.report().addBand(BandType::Title, u"ppTitleBandTransportador"_s, mmToUnits(3));
    Band& vLinha = veiculos.report().addBand(BandType::Detail, u"ppDetailBandTransportador"_s, mmToUnits(3));
    // Caption and field of a column take the same x, so the heading in the title band stays above
    // its values in the detail band.
    for (const auto& [texto, campo, x] :
         {std::tuple{u"TIPO", u"TIPO_VEICULO", 0.5}, std::tuple{u"PLACA", u"PLACA_VEICULO", 20.9},
          std::tuple{u"UF", u"UF", 38.6}, std::tuple{u"RNTRC", u"RNTRC_PROPRIETARIO", 50.8}}) {
        rotuloDacte(vCab, QString::fromUtf16(texto), x, 0, 16);
        dado(vLinha, QString::fromUtf16(campo), x, 0, 16, 7, Alignment::Center);
    }
    rotuloDacte(d, u"INFORMAÇÕES REFERENTES AO VALE-PEDÁGIO"_s, 117.5, 227.5, 80);
    rotuloDacte(d, u"FORNECEDORA CNPJ"_s, 117.5, 229.5, 40);
    // The 0 between the semicolons says that the stored value holds the digits alone and the
    // punctuation is added for display: 11222333000181 prints as 11.222.333/0001-81.
    dado(d, u"CNPJ_FORNECEDOR"_s, 117.5, 232.0, 40).mask = u"99.999.999/9999-99;0;"_s;
    rotuloDacte(d, u"NÚMERO COMPROVANTE"_s, 117.5, 235.5, 40);
    dado(d, u"NUMERO_COMPROVANTE"_s, 120.9, 238.1, 40);
    rotuloDacte(d, u"RESPONSÁVEL CNPJ"_s, 117.5, 241.5, 40);
    dado(d, u"CNPJ_RESPONSAVEL"_s, 117.5, 244.2, 40).mask = u"99.999.999/9999-99;0;"_s;
    rotuloDacte(d, u"NOME DO MOTORISTA"_s, 2.6, 250.5, 60);
    rotuloDacte(d, u"CPF DO MOTORISTA"_s, 89.2, 250.5, 25);
    rotuloDacte(d, u"IDENTIFICAÇÃO DOS LACRES EM TRÂNSITO"_s, 115.9, 250.5, 60);
    dado(d, u"NOME_MOTORISTA"_s, 2.6, 253.5, 85);
    // Same scheme for the 11 digits of a CPF: 12345678901 prints as 123.456.789-01.
    dado(d, u"CPF_MOTORISTA"_s, 89.2, 253.5, 25).mask = u"999.999.999-99;0;"_s;
    rotuloDacte(d, u"USO EXCLUSIVO DO EMISSOR DO CTe"_s, 2.6, 258.5, 80);
    rotuloDacte(d, u"RESERVADO AO FISCO"_s, 117.5, 258.5, 60);

    // The marks across the page.
    for (const auto& [texto, x, y] : {std::tuple{u"Documento", 41.9, 54.2}, std::tuple{u"sem", 69.6, 76.2},
                                      std::tuple{u"Valor Fiscal", 36.0, 103.5}}) {
        // Added to both reports without any condition, so each sheet carries the words. The three
        // labels read as one notice from top to bottom, starting at 54.2, 76.2 and 103.5 mm.
        auto& m = d.add<report::Label>(u"ppLabelMarca"_s + QString::number(++contador),
                                       {mmToUnits(x), mmToUnits(y), mmToUnits(130), 80});
        m.text = QString::fromUtf16(texto);
        m.font = FonteRelatorio(60, true);
        m.alignment = Alignment::Center;
        // Black with an alpha of 60 out of 255, so the fields under the large letters stay
        // legible.
        m.color = QColor(0, 0, 0, 60);
    }
}

// Looks both controls up in the report passed in, as DacteConferencia and ppRCT each have their
// own.
void TDacteConferencia::ppHeaderBand1BeforePrint(report::Report& relatorio)
{
    CarregaLogotipoUmaVez(relatorio.find<report::ImageControl>(u"ppImageDacte"_s));
    // Not set back here, so a caller that wants the count to start at 1 has to zero it first, as
    // VisualizaConferenciaCTe does.
    ++contadorPaginas;
    // The part before the slash is fixed text: the third page counted shows 1/3.
    if (auto* folha = relatorio.find<report::Label>(u"ppLabelPagina"_s))
        folha->text = u"1/"_s + QString::number(contadorPaginas);
}

// Works from the current row of the main query. A second driver's sheet of the same CT-e loads the
// same rows again, so it is as complete as the first.
void TDacteConferencia::ppDetailBand4BeforePrint()
{
    // The documents and components of the CT-e on this sheet, then its vehicles.
    const rtl::Variant id = Q_DacteConferencia->FieldByName(u"ID_CTE"_s).Value();
    // All three queries name their parameter id_cte, which a query added to this list has to do as
    // well. Each is closed before the value changes, so that Open fetches the rows of the new
    // CT-e.
    for (db::Query* q : {Q_DocDacte.get(), Q_ServicoDacte.get(), Q_DacteTransportador.get()}) {
        q->Close();
        q->ParamByName(u"id_cte"_s).SetValue(id);
        q->Open();
    }
}
