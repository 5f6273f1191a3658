#include "platform/charprint/Printer.h"

#include "platform/charprint/Error.h"
#include "platform/os/Shell.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtDebug>

namespace charprint {

namespace {

constexpr int kLastRow = 999;

} // namespace

Printer::Printer() = default;
Printer::~Printer() = default;

Form Printer::form() const
{
    return Form{lines, columns, spacing, pitch, accents, codes};
}

void Printer::open()
{
    m_form = form();
    m_pages.assign(1, Page());
    m_dropped.clear();
    m_open = true;
}

void Printer::write(int row, int column, const QString& text, Styles styles)
{
    if (!m_open)
        throw Error(QStringLiteral("Não há impressão aberta para escrever \"%1\".").arg(text));
    if (text.isEmpty())
        return;
    if (row < 1 || row > kLastRow || column < 1 || column > m_form.columns) {
        m_dropped << QStringLiteral("Texto fora do formulário na linha %1, coluna %2: \"%3\"")
                         .arg(row)
                         .arg(column)
                         .arg(text);
        qWarning().noquote() << m_dropped.constLast();
        return;
    }
    QString shown = m_form.accents == Accents::Strip ? withoutAccents(text) : text;
    const int room = m_form.columns - column + 1;
    if (shown.size() > room) {
        m_dropped << QStringLiteral("Texto cortado na coluna %1 da linha %2: \"%3\"")
                         .arg(m_form.columns)
                         .arg(row)
                         .arg(shown.mid(room));
        qWarning().noquote() << m_dropped.constLast();
        shown.truncate(room);
    }
    m_pages.back().put(row, column, shown, styles);
}

void Printer::newPage()
{
    if (!m_open)
        throw Error(QStringLiteral("Não há impressão aberta para mudar de página."));
    m_pages.emplace_back();
}

bool Printer::setup()
{
    if (!outputFile.isEmpty())
        return true;
    ui::PrintDialog dialog;
    dialog.Title = setupCaption;
    dialog.PrinterName = printerName;
    dialog.Copies = copies;
    m_dialogFile.clear();
    if (!dialog.Execute()) {
        abort();
        return false;
    }
    printerName = dialog.PrinterName;
    copies = dialog.Copies;
    m_dialogFile = dialog.OutputFile;
    return true;
}

void Printer::abort()
{
    m_open = false;
    m_pages.clear();
}

QString Printer::pageText(int page) const
{
    if (page < 1 || page > int(m_pages.size()))
        return {};
    return m_pages[std::size_t(page - 1)].text();
}

void Printer::close()
{
    if (!m_open)
        return;
    m_open = false;
    // The page a last newPage() began holds nothing to print.
    while (!m_pages.empty() && m_pages.back().isEmpty())
        m_pages.pop_back();
    if (m_pages.empty())
        return;
    if (!outputFile.isEmpty() || !m_dialogFile.isEmpty()) {
        const bool ownFile = !outputFile.isEmpty();
        writeFile(m_pages, ownFile ? outputFile : m_dialogFile,
                  !ownFile || QFileInfo(outputFile).suffix().toLower() == u"pdf");
        m_dialogFile.clear();
        ++m_jobsSent;
        return;
    }
    const QByteArray bytes = printerBytes(m_pages, m_form);
    if (preview && previewer) {
        auto document = std::make_shared<report::Document>(pageDocument(m_pages, m_form, title));
        ++m_jobsSent;
        previewer(std::move(document),
                  [this, bytes, printer = printerName, copies = copies, spooler = useSpooler, device = port] {
                      send(bytes, printer, copies, spooler, device);
                  });
        return;
    }
    send(bytes, printerName, copies, useSpooler, port);
    ++m_jobsSent;
}

void Printer::send(const QByteArray& bytes, const QString& printer, int copies, bool spooler,
                   const QString& device)
{
    if (spooler) {
        QTemporaryFile file(QDir(os::shell().tempFolder()).filePath(QStringLiteral("impressao-XXXXXX.prn")));
        // The spooler reads the file after this returns.
        file.setAutoRemove(false);
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            throw Error(QStringLiteral("Não foi possível gravar o trabalho de impressão em %1.")
                            .arg(os::shell().tempFolder()));
        file.close();
        os::shell().print(file.fileName(), os::PrintOptions{printer, qMax(1, copies), true});
        return;
    }
    QFile out(device);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Error(QStringLiteral("Não foi possível abrir a porta %1 da impressora.").arg(device));
    for (int copy = 0; copy < qMax(1, copies); ++copy)
        if (out.write(bytes) != bytes.size())
            throw Error(QStringLiteral("Não foi possível enviar a impressão à porta %1.").arg(device));
}

void Printer::writeFile(const std::vector<Page>& pages, const QString& file, bool pdf)
{
    if (pdf) {
        report::writePdf(pageDocument(pages, m_form, title), file);
        return;
    }
    QSaveFile out(file);
    const QByteArray bytes = QFileInfo(file).suffix().toLower() == u"txt" ? pagesText(pages).toUtf8() + '\n'
                                                                          : printerBytes(pages, m_form);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Error(QStringLiteral("Não foi possível gravar a impressão em %1.").arg(file));
}

} // namespace charprint
