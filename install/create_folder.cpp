#include "install/create_folder.h"

namespace kvx::install {

bool CreateFolder(EngineContext&, text::TextView, const CreateFolderOptions&, FileError*) {
  return false;
}

}  // namespace kvx::install
