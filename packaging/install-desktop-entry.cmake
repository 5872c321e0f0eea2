# Runs at install time: writes the menu entry with the folder the tool was installed into. In a
# portable archive the folder is not known yet, so there the entry finds the tool on the PATH.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "_CPack_Packages")
  set(exec "quilmar")
else()
  set(exec "${prefix}/bin/quilmar")
endif()
set(entry "$ENV{DESTDIR}${prefix}/share/applications/com.quilmar.Quilmar.desktop")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Quilmar
GenericName=Radio module configuration
Comment=Configure Quilmar serial radio modules
Exec=${exec}
Icon=com.quilmar.Quilmar
Terminal=false
StartupNotify=true
StartupWMClass=Quilmar
Categories=Utility;
Keywords=serial;radio;module;production;
Actions=production;

[Desktop Action production]
Name=生产批量
Exec=${exec} --production
")
message(STATUS "Installing: ${entry}")
