// What the mapping form shows without writing anything: the DANFE of the
// NF-e being imported and the report of the day's XML divergences.
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_DeParaRelatorio.h"
#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/os/Shell.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Height of one text row; the bands are measured in it. The header takes 4 rows, 64 units, and its
// logo 3 rows, 48 units.
constexpr double Linha = 16;

// Adds a label one row high at the top of the band. The reference returned belongs to the band's
// control.
report::Label& Rotulo(report::Band& b, const QString& nome, const QString& texto, double x, double w)
{
    auto& l = b.add<report::Label>(nome, {x, 0, w, Linha});
    l.text = texto;
    return l;
}

// The address the service answers must be a web address: anything else (an
// exception text, a local path) is reported instead of being fetched.
QUrl EnderecoDanfe(const QString& resposta, const QString& chave)
{
    const QUrl url(resposta.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw Excecao(u"Não foi possível obter o DANFE da chave "_s + chave + u": "_s + resposta.trimmed());
    return url;
}

// Looks at the first five bytes instead of the extension. A file that cannot be opened or is
// shorter than that counts as not being a PDF.
bool EhPdf(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

// Asks the service for the DANFE's address, downloads it to the temporary folder and opens it.
// Each failed step throws, so the shell is reached only with a file that passed EhPdf.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(QObject*)
{
    const TEspacoNotasEntrada& area = EspacoNotasEntrada();
    // The first test is for the callback being set, the second for what it answers; the order
    // keeps an unset callback from being called.
    if (!area.notas || !area.notas())
        throw Excecao(u"O DANFE é obtido pela tela de Notas de Entrada, que não está aberta."_s);
    // The key names a file and goes into the address: only its digits count.
    const QString chave = SoNumeros(Motor.nChaveAcesso);
    if (chave.isEmpty())
        throw Excecao(u"Documento sem chave de acesso: não há DANFE a visualizar."_s);
    const QString arquivo = os::shell().tempFolder() + u'/' + chave + u".pdf"_s;
    const QString resposta =
        area.consultaGerenciador(u"/ManagerAPIWeb/nfe/imprime?ChaveNota="_s + chave + u"&Url=1"_s);
    // EnderecoDanfe runs before the download starts, so an answer that is not a web address throws
    // without touching the file.
    area.baixa(EnderecoDanfe(resposta, chave), arquivo);
    if (!EhPdf(arquivo)) {
        // Removed so that an error page does not stay behind under a .pdf name.
        QFile::remove(arquivo);
        throw Excecao(u"Não foi possível obter o DANFE da chave "_s + chave +
                      u": o serviço não devolveu um arquivo PDF."_s);
    }
    os::shell().open(arquivo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ppRDivergenciaBeforePrint(report::Report& Sender)
{
    // The tag marks the logo as already loaded. It is set before the attempt, so a failed load is
    // not repeated when the same report prints again.
    if (auto* logo = Sender.find<report::ImageControl>(u"ppImage1"_s);
        logo && logo->visible && logo->tag == 0) {
        logo->tag = 1;
        // A logo that cannot be read leaves the header without it.
        try {
            if (auto imagem = LogotipoEmpresa())
                logo->picture = *imagem;
        } catch (const std::exception&) {
        }
    }
    // Replaces the bare caption given when the footer was built.
    if (auto* usuario = Sender.find<report::Label>(u"ppLabel2"_s))
        usuario->text = u"Usuário: "_s + UsuarioBanco();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick(QObject*)
{
    Q_Divergencia.SetDatabase(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    Q_Divergencia.Close();
    // TRUNC drops the time on both sides: an import at 08:15 today is listed, one at 23:59
    // yesterday is not, by the database server's clock. The LEFT JOIN keeps divergences whose
    // return code has no description; the join with EMPRESA drops rows without a company.
    Q_Divergencia.SQL.SetText(
        u"SELECT D.DATA_IMPORTACAO, D.USUARIO_IMPORTACAO, D.CHAVE_NFE, D.CODIGO_EMPRESA,\n"
        u"       D.CODIGO_RETORNO_SEFAZ, S.DESCRICAO_SEFAZ, E.RAZAO_SOCIAL\n"
        u"  FROM KORDA_MAT.DIVERGENCIA_XML D\n"
        u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA\n"
        u"  LEFT JOIN KORDA_MAT.DIVERGENCIAS_SEFAZ S ON S.CODIGO_RETORNO_SEFAZ = D.CODIGO_RETORNO_SEFAZ\n"
        u" WHERE D.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        u"   AND TRUNC(D.DATA_IMPORTACAO) = TRUNC(SYSDATE)\n"
        u" ORDER BY D.DATA_IMPORTACAO"_s);
    Q_Divergencia.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(Motor.CodigoEmpresa);
    Q_Divergencia.Open();

    // The report and its row source are local objects, so the preview must have finished with them
    // when Execute returns.
    report::Report ppRDivergencia;
    ppRDivergencia.name = u"ppRDivergencia"_s;
    ppRDivergencia.title = u"Divergências XML"_s;
    report::DatasetRowSource ppDBPDivergencia(Q_Divergencia);
    ppRDivergencia.setSource(&ppDBPDivergencia);

    report::Band& cabecalho =
        ppRDivergencia.addBand(report::BandType::PageHeader, u"ppHeaderBand1"_s, 4 * Linha);
    // This name and ppLabel2 in the footer are how ppRDivergenciaBeforePrint finds its controls;
    // renaming one here makes that step skip it silently.
    cabecalho.add<report::ImageControl>(u"ppImage1"_s, {0, 0, 80, 3 * Linha});
    Rotulo(cabecalho, u"ppLabel1"_s, u"Divergências de Importação XML"_s, 200, 300);
    auto& empresa = cabecalho.add<report::DataText>(u"ppDBText_Empresa"_s, {200, Linha, 400, Linha});
    empresa.field = u"RAZAO_SOCIAL"_s;

    ColunasRelatorio(ppRDivergencia,
                     {{u"Data", u"DATA_IMPORTACAO", 70},
                      {u"Usuário", u"USUARIO_IMPORTACAO", 70},
                      {u"Cód. Divergencia", u"CODIGO_RETORNO_SEFAZ", 70},
                      {u"Descrição Divergencia", u"DESCRICAO_SEFAZ", 190},
                      {u"Chave", u"CHAVE_NFE", 230}},
                     Linha);

    report::Band& rodape = ppRDivergencia.addBand(report::BandType::PageFooter, u"ppFooterBand1"_s, Linha);
    Rotulo(rodape, u"ppLabel2"_s, u"Usuário:"_s, 0, 300);
    auto& pagina = rodape.add<report::SysData>(u"ppSystemVariable1"_s, {480, 0, 80, Linha});
    pagina.data = report::SysDataKind::PageNofM;
    // Must be set before Execute, or the report would print without the logo and the user's name.
    ppRDivergencia.beforePrint = [this](report::Report& r) { ppRDivergenciaBeforePrint(r); };

    TF_Preview preview(this);
    preview.Execute(ppRDivergencia);
}
