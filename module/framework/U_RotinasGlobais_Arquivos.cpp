#include "module/framework/U_RotinasGlobais_Arquivos.h"

#include "platform/db/Dataset.h"
#include "platform/export/TableSource.h"
#include "platform/export/XlsWriter.h"
#include "platform/export/XlsxWriter.h"
#include "platform/os/Shell.h"
#include "platform/report/PdfMerge.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridExport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Printing goes through the one spooler client of the system shell.
void executaPadrao(const QString& verbo, const QString& arquivo)
{
    if (verbo == u"print"_s)
        os::shell().print(arquivo);
    else if (const QUrl url(arquivo); url.scheme() == u"http"_s || url.scheme() == u"https"_s)
        QDesktopServices::openUrl(url);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

TExecutaArquivo& executor()
{
    static TExecutaArquivo current = executaPadrao;
    return current;
}

bool executaSeExiste(const QString& verbo, const QString& arquivo)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return false;
    executor()(verbo, arquivo);
    return true;
}

} // namespace

namespace {

// A proposed file name from a screen's title: characters no file system
// takes become "_".
QString NomeArquivoProposto(const QString& Titulo)
{
    QString nome = Titulo.trimmed();
    for (QChar& c : nome)
        if (u"/\\:*?\"<>|"_s.contains(c) || c.unicode() < 0x20)
            c = u'_';
    return nome.isEmpty() ? u"Exportação"_s : nome;
}

} // namespace

QString SelecionaArquivoExportacao(const QString& NomeSugerido)
{
    ui::SaveDialog dialog;
    dialog.Title = u"Exportar dados do grid"_s;
    dialog.Filter = u"Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"_s;
    dialog.DefaultExt = u"xlsx"_s;
    dialog.InitialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.FileName = QDir(dialog.InitialDir).filePath(NomeArquivoProposto(NomeSugerido) + u".xlsx"_s);
    if (!dialog.Execute() || dialog.FileName.isEmpty())
        return {};
    // A name typed without an extension is the proposed kind, not an error.
    QString arquivo = dialog.FileName;
    if (QFileInfo(arquivo).suffix().isEmpty())
        arquivo += u".xlsx"_s;
    if (QFileInfo::exists(arquivo) && ui::MessageDlg(u"Arquivo já existe. Deseja substituí-lo?"_s,
                                                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return {};
    return arquivo;
}

void ExportaGridArquivo(const gridexport::TableSource& Grid, const QString& Arquivo)
{
    const QString extensao = QFileInfo(Arquivo).suffix().toUpper();
    if (extensao == u"XLS"_s)
        gridexport::writeXls(Grid, Arquivo);
    else if (extensao == u"XLSX"_s)
        gridexport::writeXlsx(Grid, Arquivo);
    else
        throw std::runtime_error("Extensão de arquivo não suportada!");
}

void ExportaGridExcel(const gridexport::TableSource& Grid, const QString& NomeSugerido)
{
    const QString arquivo = SelecionaArquivoExportacao(NomeSugerido);
    if (arquivo.isEmpty())
        return;
    ExportaGridArquivo(Grid, arquivo);
    ui::MessageDlg(u"Exportação do grid concluída.\nArquivo: "_s + QDir::toNativeSeparators(arquivo),
                   ui::mtInformation, ui::mbOK);
}

void ExportaGridExcel(const ui::DataGrid& Grid)
{
    ExportaGridExcel(ui::GridTableSource(Grid), Grid.window()->windowTitle());
}

void ExportaGridArquivo(const ui::DataGrid& Grid, const QString& Arquivo)
{
    ExportaGridArquivo(ui::GridTableSource(Grid), Arquivo);
}

QString MesclaPDF(const QStringList& Arquivos, const QString& NomeArquivo)
{
    const QString saida = QDir(QDir::tempPath()).filePath(NomeArquivo);
    report::mergePdf(Arquivos, saida);
    return saida;
}

bool AbreArquivo(const QString& Arquivo)
{
    return executaSeExiste(u"open"_s, Arquivo);
}

void AbreEndereco(const QString& Endereco)
{
    executor()(u"open"_s, Endereco);
}

bool ImprimeArquivo(const QString& Arquivo)
{
    return executaSeExiste(u"print"_s, Arquivo);
}

TExecutaArquivo DefineExecutaArquivo(TExecutaArquivo Executor)
{
    TExecutaArquivo previous = std::move(executor());
    executor() = Executor ? std::move(Executor) : TExecutaArquivo(executaPadrao);
    return previous;
}

namespace {

class DatasetTable : public gridexport::TableSource {
public:
    explicit DatasetTable(db::Dataset& dataset)
        : m_dataset(dataset)
    {
    }

    int columnCount() const override { return m_dataset.FieldCount(); }
    gridexport::Column column(int index) const override
    {
        const db::Field& field = m_dataset.Fields(index);
        gridexport::Column c;
        c.caption = field.DisplayName();
        switch (field.DataType()) {
        case db::FieldType::Integer:
            c.kind = gridexport::ColumnKind::Number;
            c.numberFormat = u"0"_s;
            break;
        case db::FieldType::Float:
            c.kind = gridexport::ColumnKind::Number;
            break;
        case db::FieldType::DateTime:
            c.kind = gridexport::ColumnKind::Date;
            break;
        default:
            c.kind = gridexport::ColumnKind::Text;
        }
        return c;
    }
    std::int64_t rowCount() const override { return m_dataset.Active() ? m_dataset.RecordCount() : 0; }
    rtl::Variant cell(std::int64_t row, int column) const override
    {
        const db::Field& field = m_dataset.Fields(column);
        const rtl::Variant value = m_dataset.ValueAt(static_cast<int>(row), field);
        if (value.isNull())
            return value;
        switch (field.DataType()) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
        case db::FieldType::DateTime:
            return value;
        default:
            return rtl::Variant(db::valueText(value, field.DataType()));
        }
    }

private:
    db::Dataset& m_dataset;
};

} // namespace

std::unique_ptr<gridexport::TableSource> TabelaDataset(db::Dataset& Dataset)
{
    return std::make_unique<DatasetTable>(Dataset);
}
