// The earlier mapping forms' report of the day's XML import divergences of
// the company ("&Imprimir Divergencias"), in their own layout.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_DeParaRelatorio.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"

using namespace Qt::StringLiterals;

namespace divergenciasxml {

// The header and footer are laid out in multiples of this height: the header band is 4 * 16 = 64
// high, the company line sits at 2 * 16 = 32 and the footer takes one row of 16. Changing it moves
// them together.
constexpr double AlturaLinha = 16;

// Adds a fixed caption, one row high, to the band and returns it so that a caller may adjust it
// further. Values that come from the query use DataText with a field name instead.
report::Label& Legenda(report::Band& b, const QString& nome, const QString& texto, double x, double w,
                       double y = 0)
{
    auto& l = b.add<report::Label>(nome, {x, y, w, AlturaLinha});
    l.text = texto;
    return l;
}

} // namespace divergenciasxml

// Works on the form's own Q_Divergencia and takes the company from Form.Motor.CodigoEmpresa, which
// must be set before the call.
void MostraDivergenciasImportacao(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
{
    using divergenciasxml::AlturaLinha;
    using divergenciasxml::Legenda;
    constexpr double Linha = AlturaLinha;
    db::Query& q = Form.Q_Divergencia;
    q.SetDatabase(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    // Nothing here closes the query after the preview, so a second print finds it open. Closing it
    // before the text changes and opening it again brings in divergences recorded since.
    q.Close();
    // TRUNC drops the time on both sides, so an import at 14:35 still counts as today's, by the
    // database server's clock. The LEFT JOIN keeps a divergence whose return code has no
    // description.
    q.SQL.SetText(u"SELECT D.DATA_IMPORTACAO, D.CODIGO_RETORNO_SEFAZ, S.DESCRICAO_SEFAZ, D.CHAVE_NFE,\n"
                  u"       D.USUARIO_IMPORTACAO, E.RAZAO_SOCIAL\n"
                  u"  FROM KORDA_MAT.DIVERGENCIA_XML D\n"
                  u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA\n"
                  u"  LEFT JOIN KORDA_MAT.DIVERGENCIAS_SEFAZ S ON S.CODIGO_RETORNO_SEFAZ = "
                  u"D.CODIGO_RETORNO_SEFAZ\n"
                  u" WHERE D.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                  u"   AND TRUNC(D.DATA_IMPORTACAO) = TRUNC(SYSDATE)\n"
                  u" ORDER BY D.DATA_IMPORTACAO"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(Form.Motor.CodigoEmpresa);
    q.Open();

    report::Report ppRDivergencia;
    ppRDivergencia.name = u"ppRDivergencia"_s;
    ppRDivergencia.title = u"Divergências XML"_s;
    ppRDivergencia.page.paper = QPageSize::A4;
    report::DatasetRowSource ppDBPDivergencia(q);
    ppRDivergencia.setSource(&ppDBPDivergencia);

    report::Band& cabecalho =
        ppRDivergencia.addBand(report::BandType::PageHeader, u"ppHeaderBand1"_s, 4 * Linha);
    cabecalho.add<report::ImageControl>(u"ppImage1"_s, {0, 0, 80, 3 * Linha});
    Legenda(cabecalho, u"ppLabel1"_s, u"RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA"_s,
            100, 480);
    Legenda(cabecalho, u"ppLabelEmpresa"_s, u"Empresa:"_s, 100, 60, 2 * Linha);
    auto& empresa = cabecalho.add<report::DataText>(u"ppDBText_Empresa"_s, {160, 2 * Linha, 420, Linha});
    empresa.field = u"RAZAO_SOCIAL"_s;

    // The widths add up to 80 + 70 + 170 + 220 + 70 = 610, the same right edge as the footer's
    // issue date at 400 + 210. Widening one column means taking the space from another.
    ColunasRelatorio(ppRDivergencia,
                     {{u"Data Importação", u"DATA_IMPORTACAO", 80},
                      {u"Cód. Divergencia", u"CODIGO_RETORNO_SEFAZ", 70},
                      {u"Descrição Divergencia", u"DESCRICAO_SEFAZ", 170},
                      {u"Chave NFe", u"CHAVE_NFE", 220},
                      {u"Usuário", u"USUARIO_IMPORTACAO", 70}},
                     Linha);

    report::Band& rodape = ppRDivergencia.addBand(report::BandType::PageFooter, u"ppFooterBand1"_s, Linha);
    Legenda(rodape, u"ppLabelSistema"_s, u"Sistemas Corporativos - KORDA"_s, 0, 200);
    Legenda(rodape, u"ppLabel2"_s, u"Usuário:"_s, 200, 180);
    auto& emissao = rodape.add<report::SysData>(u"ppSystemVariable1"_s, {400, 0, 210, Linha});
    emissao.data = report::SysDataKind::DateTime;
    emissao.text = u"Emissão: "_s;
    // The handler is a member of the form, so the lambda holds the form by reference; the report
    // is a local and is gone before the caller's form can be.
    ppRDivergencia.beforePrint = [&Form](report::Report& r) { Form.ppRDivergenciaBeforePrint(r); };

    TF_Preview preview(&Form);
    preview.Execute(ppRDivergencia);
}

// Relies on the company already held by the engine, unlike the next handler, which copies it from
// its dialog first.
void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::B_NovoClick(QObject*)
{
    MostraDivergenciasImportacao(*this);
}

void TF_Nota_Entrada_DE_PARA_Produtos::B_NovoClick(QObject*)
{
    // The dialog's company is the form's.
    Motor.CodigoEmpresa = Dialogo().codEmpresa.toFloat();
    // The company must be in Motor by now, because the query's :CODIGO_EMPRESA parameter is read
    // from there.
    MostraDivergenciasImportacao(*this);
}
