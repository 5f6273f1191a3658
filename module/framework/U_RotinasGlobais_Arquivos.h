#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace gridexport {
class TableSource;
}
namespace ui {
class DataGrid;
}

// Workstation routines of the global routines unit: grid export to a
// spreadsheet file, PDF merge, and opening or printing a file with its
// associated program.

// The export's save dialog: "Exportar dados do grid", XLSX and XLS filters,
// proposing NomeSugerido (the screen's title) with ".xlsx" in the user's
// documents folder. A name typed without an extension gets ".xlsx". Empty
// when cancelled or when the user declines to replace an existing file.
QString SelecionaArquivoExportacao(const QString& NomeSugerido = {});

// Asks for a file and writes every row of the grid to it: ".xls" in the old
// spreadsheet format, ".xlsx" in the XML format (extension in any case);
// any other extension, or none, raises "Extensão de arquivo não suportada!"
// and writes nothing. Ends with "Exportação do grid concluída." and the file
// written.
void ExportaGridExcel(const gridexport::TableSource& Grid, const QString& NomeSugerido = {});
// The same export to a given file name, without dialogs.
void ExportaGridArquivo(const gridexport::TableSource& Grid, const QString& Arquivo);
// A screen's grid as the user sees it: its shown columns in their order and
// captions, its rows in the grid's order, numbers in their display format.
void ExportaGridExcel(const ui::DataGrid& Grid);
void ExportaGridArquivo(const ui::DataGrid& Grid, const QString& Arquivo);

// Merges the PDF files, in list order, into the temporary folder's file
// NomeArquivo and returns its full path. Errors propagate.
QString MesclaPDF(const QStringList& Arquivos, const QString& NomeArquivo);

// When the file exists: hands it to its associated program to open (print)
// and returns true; else false. A failure of that program is not reported.
bool AbreArquivo(const QString& Arquivo);
bool ImprimeArquivo(const QString& Arquivo);
// Opens a web address in the desktop's browser, through the same handler
// (verb "open").
void AbreEndereco(const QString& Endereco);

// What opening and printing a file does: verb "open" or "print". The
// default opens through the desktop and prints through the print spooler
// ("lp"); tests install a recorder. Returns the previous handler.
using TExecutaArquivo = std::function<void(const QString& Verbo, const QString& Arquivo)>;
TExecutaArquivo DefineExecutaArquivo(TExecutaArquivo Executor);

namespace db {
class Dataset;
}

// A dataset as a spreadsheet table: a header of the fields' display names,
// one row per visible record; integer and float fields as numbers, dates as
// dates, every other field as its display text.
std::unique_ptr<gridexport::TableSource> TabelaDataset(db::Dataset& Dataset);
