#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

namespace gridexport {

// A temporary file beside the target that replaces it on commit(); dropped
// without a commit it is removed and the target stays as it was.
class StagedFile {
public:
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    QString path() const;
    // Throws ExportError when the target cannot be replaced.
    void commit();

private:
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_file;
};

} // namespace gridexport
