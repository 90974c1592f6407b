cmake_minimum_required(VERSION 3.20)
# Writes the site's service worker from its template: the list of the site's
# files (FILES, paths inside SITE, a comma between two) and a hash of them
# all, the template included. cmake -DSITE= -DFILES=a,b -DTEMPLATE= -DOUTPUT= -P
string(REPLACE "," ";" FILES "${FILES}")
set(all "")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" one)
  string(APPEND all "${name} ${one}\n")
endforeach()
file(SHA256 "${TEMPLATE}" one)
string(APPEND all "${one}\n")
string(SHA256 hash "${all}")
string(SUBSTRING "${hash}" 0 16 SITE_HASH)
list(JOIN FILES "', '" SITE_FILES)
file(READ "${TEMPLATE}" worker)
string(REPLACE "__SITE_FILES__" "${SITE_FILES}" worker "${worker}")
string(REPLACE "__SITE_HASH__" "${SITE_HASH}" worker "${worker}")
file(WRITE "${OUTPUT}" "${worker}")
