#include "fakes/docmanager/FakeDocManager.h"

namespace fakes {

QString FakeDocManager::servePdf(const QByteArray& path, const QByteArray& bytes)
{
    route("GET", path, HttpAnswer::bytes(bytes, "application/pdf"));
    return baseUrl() + QString::fromUtf8(path);
}

namespace {

QString notFound(const QString& key)
{
    return QStringLiteral("EXCEPTION,EspdManNFeHandleNotFoundException,Nota %1 não encontrada").arg(key);
}

} // namespace

void FakeDocManager::serveDanfe(const QString& key, const QByteArray& pdf)
{
    servePrint(QStringLiteral("nfe"), key, pdf);
}

QByteArray FakeDocManager::samplePdf(const QString& text)
{
    QByteArray shown = text.toLatin1();
    shown.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray content = "BT /F1 18 Tf 72 770 Td (" + shown + ") Tj ET";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray FakeDocManager::printPath(const QString& kind)
{
    return "/ManagerAPIWeb/" + kind.toUtf8() + "/imprime";
}

void FakeDocManager::servePrint(const QString& kind, const QString& key, const QByteArray& pdf,
                                const QString& printReply)
{
    const QString address = servePdf("/" + kind.toUtf8() + "/" + key.toUtf8() + ".pdf", pdf);
    m_printables[kind].insert(key, {address, printReply});
    handle("GET", printPath(kind), [this, kind](const HttpRequest& request) {
        // The point of sale writes the name in lower case.
        QString chave = request.query(QStringLiteral("ChaveNota"));
        if (chave.isEmpty())
            chave = request.query(QStringLiteral("chavenota"));
        const auto& keys = m_printables[kind];
        const auto it = keys.constFind(chave);
        if (it == keys.constEnd())
            return HttpAnswer::text(notFound(chave));
        // The PDF address is asked for with "url=1" (some callers write "Url").
        const bool address =
            request.query(QStringLiteral("url")) == u"1" || request.query(QStringLiteral("Url")) == u"1";
        return HttpAnswer::text(address ? it->address : it->printReply);
    });
}

void FakeDocManager::serveNfeXml(const QString& key, const QString& text)
{
    m_xmls.insert(key, text);
    handle("GET", nfeXml, [this](const HttpRequest& request) {
        const QString chave = request.query(QStringLiteral("ChaveNota"));
        const auto it = m_xmls.constFind(chave);
        return HttpAnswer::text(it == m_xmls.constEnd() ? notFound(chave) : *it);
    });
}

} // namespace fakes
