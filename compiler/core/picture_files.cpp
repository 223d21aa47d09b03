#include "compiler/core/picture_files.h"

#include "compiler/core/project_record.h"
#include "compiler/core/settings_writer.h"
#include "compiler/core/site_paths.h"
#include "container/bmp_file.h"
#include "container/errors.h"
#include "container/file_io.h"

#include <stdexcept>

namespace ebook::compiler {

namespace {

// What is wrong with the picture, empty when it is a BMP file.
std::string PictureProblem(const std::string &path) {
    RegularFile file(path);
    std::string head(kBmpHeadersSize, '\0');
    head.resize(file.Read(head.data(), head.size()));
    return BmpProblem(head, file.size());
}

} // namespace

std::vector<PictureFile> PackedPictureFiles(const ProjectRecord &r) {
    std::vector<PictureFile> pictures;
    for (int n = 1; n <= kToolbarButtons; ++n)
        if (r.ButtonShown(n) && !r.ButtonImage(n).empty())
            pictures.push_back({"Blogo" + std::to_string(n), r.ButtonImage(n)});
    if (r.vSplashS)
        pictures.push_back({"splashfile", r.splashlogo_filename});
    if (PacksCustomLogo(r))
        pictures.push_back({"logofile", r.logo_filename});
    return pictures;
}

bool IsBmpPictureFile(const std::string &path) {
    try {
        return !path.empty() && PictureProblem(path).empty();
    } catch (const FileError &) {
        return false;
    }
}

void CheckPictureFiles(const std::vector<PictureFile> &pictures) {
    for (const PictureFile &picture : pictures) {
        const std::string problem = PictureProblem(picture.path);
        if (!problem.empty())
            throw std::runtime_error("the picture " + picture.key + " of the project, " +
                                     picture.path + ", is not a BMP picture (" + problem + ")");
    }
}

std::vector<std::string> PicturesOutside(const std::vector<PictureFile> &pictures,
                                         const std::string &projectDir) {
    std::vector<std::string> outside;
    for (const PictureFile &picture : pictures)
        if (projectDir.empty() ||
            !IsInFolder(FromProgramFolder(picture.path), std::filesystem::u8path(projectDir)))
            outside.push_back(picture.key + ": " + picture.path);
    return outside;
}

} // namespace ebook::compiler
