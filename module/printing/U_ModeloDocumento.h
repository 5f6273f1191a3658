#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TF_Print_Form5;
namespace report {
class Report;
}

// The engine the document templates (KORDA.MODELO_DOCUMENTO) run on, shared
// by the templates dialog and the CT-e trip documents: the template's data
// sets built from its stored queries, the office road (placeholders
// "<<FIELD>>" replaced in the ODT or DOCX, shown or printed through the
// office suite) and the report road (kind "R").

inline constexpr char16_t CaptionAdvertencia[] = u".:: Advertência ::.";
inline constexpr char16_t CaptionAviso[] = u".:: Aviso ::.";
inline constexpr char16_t MsgProcessoConcluido[] = u"Processo Concluído!";
inline constexpr char16_t MsgProblemasModelo[] =
    u"Problemas ao buscar o modelo. Verifique o cadastro de modelos!";
inline constexpr char16_t MsgSemSoftware[] = u"Não existe nenhum Software necessário para visualizar o "
                                             u"documento!\rVerifique a instalação do Microsoft "
                                             u"Office ou OpenOffice";
inline constexpr char16_t MsgAcessoModeloOpenOffice[] =
    u"Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo cadastrado ou "
    u"se "
    u"o mesmo não está sendo visualizado!";

// How long a print waits for its own job to leave the printer's queue.
inline constexpr int EsperaMaximaImpressao = 120000;

// A parameter row of a template, as the data sets type and fill their bind
// parameters.
struct TParametroModelo {
    QString NOME;
    QString TIPO;
    QString VALOR_DEFAULT;
    bool PARAMETRO_INTERNO = false;
};

// One stored query of the template and the run-time components named after
// its NOME: the query (prefix + NOME), its data source "RBds_"+NOME and, for
// report templates, the pipeline "RBpp_"+NOME (user name NOME).
struct TConsultaModelo {
    QString NOME;
    double ID_MODELO_DOCUMENTO_QUERY = 0;
    double ID_QUERY_MASTER = 0;
    QString NomeMaster;
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::DataSource> Fonte;
    std::unique_ptr<report::DatasetRowSource> Pipeline;
    bool TopLevel() const { return ID_QUERY_MASTER == 0; }
};

// The run-time data components of one template.
class TDadosModelo {
public:
    explicit TDadosModelo(QString PrefixoQuery);

    // Reads the template's queries that are not lookup queries, masters
    // first, and builds their components; a query with a master reads the
    // master's current row through the master's data source. For each
    // parameter row the first bind parameter of the same name (upper-cased)
    // takes the type of TIPO "Caracter", "Numérico" or "Data" and, unless
    // internal, VALOR_DEFAULT.
    void Monta(double IdModelo, bool Relatorio, const std::vector<TParametroModelo>& Parametros = {});
    // Takes every component off, so the names are free for the next build.
    void Remove();

    const std::vector<std::unique_ptr<TConsultaModelo>>& Consultas() const { return m_consultas; }
    TConsultaModelo* Consulta(const QString& NOME) const;
    // The names of the components that exist now ("RBqry_X", "RBds_X", ...).
    QStringList Componentes() const;
    const QString& PrefixoQuery() const { return m_prefixo; }

    // Binds the report (and its sub-reports) to the pipelines by the user
    // names the template gives its sources.
    void LigaRelatorio(report::Report& Relatorio) const;

private:
    QString m_prefixo;
    std::vector<std::unique_ptr<TConsultaModelo>> m_consultas;
};

// The folder of the module's own under the temporary folder, only its user
// may open (mode 0700): every run writes its template file and filled copies
// into a new folder inside it.
QString PastaModelos();
// Where a template's file goes in a folder: only the file name of
// NOME_ARQUIVO, made a valid name, so a stored name such as "..\\x" or
// "/etc/x" cannot lead out of it.
QString CaminhoArquivoModelo(const QString& NOME_ARQUIVO, const QString& Pasta = PastaModelos());

// Writes the template's file into a new folder of the run; an old binary
// document is converted to ODT by the suite first. Returns the package to
// fill. Throws office::Error.
QString GravaArquivoModelo(const QByteArray& MODELO, const QString& NOME_ARQUIVO);

// Fills the template: with no top-level query, the template itself is the
// one document; otherwise each row of each top-level query (opened when
// closed, or reopened when Reabre) gives a copy of the template, written as
// the template's path followed by the document's number (Numero, counted on
// across calls) and its extension, with every "<<FIELD>>" of the row's
// fields replaced. Throws office::Error.
QStringList PreencheDocumentos(const QString& ArquivoModelo, const TDadosModelo& Dados, int& Numero,
                               bool Reabre);

// A list editor's lines as the rows of its key list (KORDA.CLAUSULA_IN under
// Chave), one CARACTER row a line, in one unit of work: a failure leaves the
// key list as it was.
void GravaListaModelo(int Chave, const QStringList& Itens);

// Opens the data sets the report's pipelines read, masters first, and shows
// the report in the preview window or prints it after the print dialog.
void ExecutaRelatorioModelo(TF_Print_Form5& Form, report::Report& Relatorio, const TDadosModelo& Dados,
                            bool Imprimir);

// Sends each document to the printer through the suite's PDF and waits for
// its own job; a document that fails is skipped.
void ImprimeDocumentos(const QStringList& Documentos, const QString& Impressora, int Copias);
