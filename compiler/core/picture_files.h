#pragma once
// The picture files a build packs: the splash picture, the author's logo and
// the pictures of shown toolbar buttons. A project file is outside input and
// may name any file in these fields, so a picture is read only when it is a
// BMP file, the one kind the readers show.
#include <string>
#include <vector>

namespace ebook::compiler {

struct ProjectRecord;

struct PictureFile {
    std::string key;  // the project file's key: "splashfile", "logofile", "Blogo3"
    std::string path; // as the project names it
};

// The pictures the build of `record` packs, in block order.
std::vector<PictureFile> PackedPictureFiles(const ProjectRecord &record);

// True when `path` names a BMP file the readers can show.
bool IsBmpPictureFile(const std::string &path);

// Throws FileError when a picture cannot be read, std::runtime_error naming
// the key and the file when it is not a BMP picture.
void CheckPictureFiles(const std::vector<PictureFile> &pictures);

// "logofile: /home/me/logo.bmp" for each picture outside the project folder.
std::vector<std::string> PicturesOutside(const std::vector<PictureFile> &pictures,
                                         const std::string &projectDir);

} // namespace ebook::compiler
